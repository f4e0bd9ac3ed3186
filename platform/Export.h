#pragma once

// What the robot library offers a program: every other symbol stays inside.
#include "api/export.h"
