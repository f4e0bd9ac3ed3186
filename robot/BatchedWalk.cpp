#include "robot/BatchedWalk.h"

#include <typeinfo>

bool BatchedWalk::canWalk(const TRobot& robot) {
    return typeid(robot) == typeid(TRobot) && robot.isDown();
}

BatchedWalk::BatchedWalk(TRobot& robot)
    : m_robot(robot), m_x(robot.FX), m_y(robot.FY), m_h(robot.FH) {}

BatchedWalk::~BatchedWalk() {
    drawQueued();
    m_robot.FX = m_x;
    m_robot.FY = m_y;
    m_robot.FH = m_h;
}

// The robot takes the first step itself, which sets the pen up on the
// canvas and moves it to the robot's pixel; every later step only draws on.
void BatchedWalk::firstStep(double x, double y) {
    m_robot.TRobot::SETXY(x, y);
    m_x = x;
    m_y = y;
    m_canvas = &MYIMAGE->Canvas();
    m_started = true;
}

void BatchedWalk::drawQueued() {
    for (int i = 0; i < m_queued; ++i)
        m_canvas->LineTo(m_queue[i].x, m_queue[i].y);
    if (m_queued > 0) {
        m_robot.m_pixelX = m_queue[m_queued - 1].x;
        m_robot.m_pixelY = m_queue[m_queued - 1].y;
    }
    m_queued = 0;
}
