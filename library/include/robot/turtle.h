#pragma once

/// \file turtle.h
/// \brief TRobot, the turtle carrying a pen, and its surface: MYIMAGE, SETIMAGE

#include "angles.h"
#include "colors.h"
#include "errors.h"
#include "export.h"

#include <cstdint>
#include <memory>
#include <string>

class TImage;
class TSurface;

/// The drawing surface every robot draws on: the image control the first
/// robot bound. It refers to the surface without owning it.
ROBOT_API extern TSurface* MYIMAGE;

/// Binds the drawing surface once per run: the given image, or else the
/// first image control of the application's main window (or of its first
/// form). Without one the program cannot draw: it says so and ends.
ROBOT_API void SETIMAGE(TImage* IMAGE);

/// A turtle carrying a pen over the drawing surface. Coordinates are real
/// pixels from the top-left corner, y downward; the heading is in degrees,
/// 0 up, turning right adds. Operations call one another virtually, so a
/// robot that overrides one changes every operation built on it: one that
/// overrides SETXY changes FD, SETX and SETY too.
///
/// Robots are made and driven in the thread that made the window: in
/// another, making one or any of its drawing operations throws
/// std::logic_error, every time. A position no coordinate can hold (NaN, an
/// infinity, beyond 2^63 pixels) throws EInvalidOp; a program that does not
/// catch it is shown its drawing and the error, with the operation that
/// raised it.
class ROBOT_API TRobot {
public:
    /// At the centre of the surface, heading 0, pen down, black, width 1;
    /// the first robot binds the surface (SETIMAGE) and paints it white.
    TRobot();
    /// At (NEWX, NEWY) with heading ANGLE (kept as given until a turn).
    TRobot(double NEWX, double NEWY, double ANGLE);
    TRobot(const TRobot& other);
    TRobot& operator=(const TRobot& other);
    virtual ~TRobot();

    /// Forward (dopredu) D pixels along the heading, drawing if the pen is
    /// down; a negative D goes back. Moves through SETXY.
    virtual void FD(double D);
    /// Turn right (doprava) or left (doľava) by ANGLE degrees, through SETH.
    virtual void RT(double ANGLE);
    virtual void LT(double ANGLE);
    /// Set the heading, brought into [0, 360).
    virtual void SETH(double ANGLE);
    /// Go to a point, drawing a line there if the pen is down (else through
    /// MOVEXY); SETX and SETY change one coordinate, through SETXY.
    virtual void SETXY(double NEWX, double NEWY);
    virtual void SETX(double NEWX);
    virtual void SETY(double NEWY);
    /// Jump to a point without drawing, whatever the pen.
    virtual void MOVEXY(double NEWX, double NEWY);
    /// Lift the pen up, put it down, or either (SETPEN(true) is PD).
    virtual void PU();
    virtual void PD();
    virtual void SETPEN(bool DOWN);
    /// The pen's colour (0x00BBGGRR, RGB() or a named colour) and width in
    /// pixels, for what is drawn from now on. A negative width is taken as
    /// 0, the thinnest pen (lines one pixel wide, POINT(0) a dot of one
    /// pixel).
    virtual void SETPC(TGraphicsColor NEWCOLOR);
    virtual void SETPW(std::int32_t NEWWIDTH);
    /// A filled dot of about NEWWIDTH pixels across (0: the pen's width) in
    /// the pen's colour, centred on the robot.
    virtual void POINT(double NEWWIDTH);
    /// Text (UTF-8) in the pen's colour, its top-left corner at the robot;
    /// SIZE is the letters' height in pixels (1 to 1000; the area's usual
    /// font without it).
    virtual void TEXT(const std::string& NEWTEXT);
    virtual void TEXT(const std::string& NEWTEXT, int SIZE);
    /// Turn to face a point, through SETH.
    virtual void TOWARDS(double ANYX, double ANYY);
    /// Recolour the connected area of one colour under the robot.
    virtual void FILL(TGraphicsColor NEWCOLOR);
    /// How far a point lies from the robot.
    virtual double DIST(double ANYX, double ANYY);
    /// Whether a point lies closer than 10 pixels.
    virtual bool ISNEAR(double ANYX, double ANYY);
    /// To the centre of the surface, heading 0 (up), through SETXY and
    /// SETH: drawing a line there if the pen is down.
    virtual void HOME();
    /// A whole circle of radius R, turning right (left for a negative R),
    /// the robot starting on it and facing along it. It is made of the
    /// robot's own FD and RT (LT for a negative R), in steps short enough
    /// that the circle is smooth at every radius; it ends exactly where it
    /// started, with the heading it started with, bit for bit.
    virtual void CIRCLE(double R);
    /// An arc of radius R through ANGLE degrees of the circle CIRCLE(R)
    /// walks, ending turned by ANGLE; a negative ANGLE walks it backward.
    /// ARC(R, 360) is CIRCLE(R); ARC(0, ANGLE) only turns.
    virtual void ARC(double R, double ANGLE);
    /// Shows the robot as a dot of the pen's width: POINT(0).
    virtual void DRAW();
    /// Does nothing: for a robot of one's own to fill in.
    virtual void ACTION();

    /// Read-only views of the robot's state, for callers and derived robots.
    double X() const { return FX; }
    double Y() const { return FY; }
    double H() const { return FH; }
    bool isDown() const { return FDOWN; }
    TGraphicsColor penColor() const { return FPC; }
    std::int32_t penWidth() const { return FPW; }

private:
    double FX, FY, FH;
    bool FDOWN;
    TGraphicsColor FPC;
    std::int32_t FPW;

public:
    /// Free for the robot's users; the robot never touches it.
    std::int32_t VALUE = 0;

private:
    // What else a robot keeps (where its last pixel was), the library's own.
    struct State;
    std::unique_ptr<State> m_state;
};
