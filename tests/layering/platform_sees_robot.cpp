// Must not build: the platform is below the robot.
#include "robot/RobotUnit.h"
