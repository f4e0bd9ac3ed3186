#pragma once

#include "platform/Image.h"
#include "turtle/RobotUnit.h"

#include <gtest/gtest.h>

#include <memory>

// Each test binds a drawing surface of its own; destroying it at the end
// lets the next test bind another.
class SurfaceTest : public ::testing::Test {
protected:
    void bind(int w, int h) {
        image = std::make_unique<TImage>();
        image->resize(w, h);
        SETIMAGE(image.get());
    }
    void TearDown() override { image.reset(); }
    const QImage& picture() { return image->picture(); }
    TCanvas& canvas() { return image->Canvas(); }

    std::unique_ptr<TImage> image;
};
