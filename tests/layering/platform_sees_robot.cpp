// Must not build: the platform is below the robot.
#include "turtle/RobotUnit.h"
