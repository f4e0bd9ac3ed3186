#pragma once

#include "platform/Export.h"
#include "platform/Graphics.h"

#include <QImage>

#include <functional>
#include <memory>

class CanvasLog;

// A drawing surface: one raster and its canvas, made on the first request
// for the canvas at the surface's size then, painted white. It needs no
// window: the image control shows one, a tool draws on one of its own.
class TSurface {
public:
    TSurface() = default;
    TSurface(int width, int height) : m_width(width), m_height(height) {}
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // The size the raster is made at; no change once it is made.
    void setSize(int width, int height);
    TCanvas& Canvas() {
        if (!m_canvas) createCanvas();
        return *m_canvas;
    }
    bool hasCanvas() const { return m_canvas != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TRect ClientRect() const { return {0, 0, m_width, m_height}; }
    // The picture as drawn so far (a null image before the first request).
    const QImage& picture() const { return m_image; }

    // Told of every mark made on the canvas while set (null: none), and of
    // every robot operation on the surface.
    void setLog(CanvasLog* log);
    CanvasLog* log() const { return m_log; }

    // Told whenever the canvas's dirty area stops being empty.
    void setChangeNotifier(void (*notify)(void*), void* context);
    // Told once the canvas is made, and when the surface goes.
    void whenCreated(std::function<void()> made) { m_made = std::move(made); }
    void whenDestroyed(std::function<void()> gone) { m_gone = std::move(gone); }

private:
    void createCanvas();

    int m_width = 0, m_height = 0;
    QImage m_image;
    std::unique_ptr<TCanvas> m_canvas;
    void (*m_notify)(void*) = nullptr;
    void* m_notifyContext = nullptr;
    CanvasLog* m_log = nullptr;
    std::function<void()> m_made, m_gone;
};

// The surface robots draw on when none was bound: a program with windows
// offers the first image control of its main window. The application
// object sets the finder; without one there is no surface to find.
using SurfaceFinder = std::function<TSurface*()>;
void setSurfaceFinder(SurfaceFinder finder);
TSurface* findSurface();
