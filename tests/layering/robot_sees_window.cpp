// Must not build: the robot is below the window.
#include "mainwindow/unit1.h"
