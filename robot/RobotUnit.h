#pragma once

#include "platform/Errors.h"
#include "platform/Export.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "robot/Geometry.h"

#include <cmath>
#include <cstdint>
#include <string>

class TImage;

// The drawing surface every robot draws on. It refers to the surface without
// owning it, and lapses only if that surface is destroyed.
ROBOT_API extern TSurface* MYIMAGE;

// Binds the drawing surface once per run: the given image, or else the first
// image control of the application's main window (or of its first form).
// Without one the program cannot draw: it says so and ends. (A program with
// windows links it with the robot; see bindSurface for one without.)
ROBOT_API void SETIMAGE(TImage* IMAGE);
// The same for a surface of a program without windows: the given one, or
// else the one the application offers (findSurface), whitened when bound.
ROBOT_API void bindSurface(TSurface* surface);
// For whoever clears or reads a surface and has a robot draw on it: throws
// std::logic_error unless the robots draw on this very surface (bound).
ROBOT_API void requireRobotSurface(const TSurface& surface);

// A turtle carrying a pen over the drawing surface. Coordinates are real
// pixels from the top-left corner, y downward; the heading is in degrees,
// 0 up, turning right adds. Operations call one another virtually, so a
// robot that overrides one changes every operation built on it.
class ROBOT_API TRobot {
public:
    TRobot(); // at the centre of the surface, heading 0
    TRobot(double NEWX, double NEWY, double ANGLE);
    virtual ~TRobot() = default;

    virtual void FD(double D);
    virtual void RT(double ANGLE);
    virtual void LT(double ANGLE);
    virtual void SETH(double ANGLE);
    virtual void SETXY(double NEWX, double NEWY);
    virtual void SETX(double NEWX);
    virtual void SETY(double NEWY);
    virtual void MOVEXY(double NEWX, double NEWY);
    virtual void PU();
    virtual void PD();
    virtual void SETPEN(bool DOWN);
    virtual void SETPC(TGraphicsColor NEWCOLOR);
    virtual void SETPW(std::int32_t NEWWIDTH);
    virtual void POINT(double NEWWIDTH);
    virtual void TEXT(const std::string& NEWTEXT);
    virtual void TOWARDS(double ANYX, double ANYY);
    virtual void FILL(TGraphicsColor NEWCOLOR);
    virtual double DIST(double ANYX, double ANYY);
    // What DIST gives for a robot at (x, y), without one.
    static double distance(double x, double y, double ANYX, double ANYY);
    virtual bool ISNEAR(double ANYX, double ANYY);
    virtual void DRAW();
    virtual void ACTION();

    // Read-only views of the robot's state, for callers and derived robots.
    double X() const { return FX; }
    double Y() const { return FY; }
    double H() const { return FH; }
    bool isDown() const { return FDOWN; }
    TGraphicsColor penColor() const { return FPC; }
    std::int32_t penWidth() const { return FPW; }

    std::int32_t VALUE = 0; // free for the robot's users; the robot never touches it

    // The heading in [0, 360) that ANGLE points along, as SETH sets it.
    static double normalHeading(double ANGLE);
    // The same for an ANGLE within a turn of that range (a heading in it
    // turned by less than a turn), where normalHeading's guard never acts.
    static double nearHeading(double ANGLE);

private:
    friend class BatchedWalk;
    void rememberPixel();

    double FX, FY, FH;
    bool FDOWN;
    TGraphicsColor FPC;
    std::int32_t FPW;
    // The position rounded to pixels, kept from the last move so that each
    // step rounds only its new end point.
    bool m_pixelValid = false;
    std::int64_t m_pixelX = 0, m_pixelY = 0;
};

inline double TRobot::normalHeading(double ANGLE) {
    return ::normalHeading(ANGLE);
}

inline double TRobot::nearHeading(double ANGLE) {
    return ::nearHeading(ANGLE);
}

// Where the robot stands and looks, as the replays and the window keep it.
inline RobotPose poseOf(const TRobot& robot) {
    return {robot.X(), robot.Y(), robot.H()};
}
