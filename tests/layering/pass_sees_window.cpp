// Must not build: the pass is below the window.
#include "mainwindow/unit1.h"
