#pragma once

#include "platform/DesktopStart.h"
#include "platform/Forms.h"
#include "platform/Image.h"
#include "turtle/RobotUnit.h"

#include <cstdlib>
#include <memory>

// One application and one small bound raster for the whole fuzzing run.
inline TImage& fuzzSurface() {
    // Static, so argc and argv last as long as the application built from them.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<TApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        dropSessionNotes();
        return std::make_unique<TApplication>(argc, argv);
    }();
    static TImage* image = [] {
        auto* i = new TImage;
        i->resize(64, 48);
        SETIMAGE(i);
        return i;
    }();
    return *image;
}
