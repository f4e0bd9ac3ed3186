// Must not build: the picture's view is below the file window.
#include "mainwindow/unit1.h"
