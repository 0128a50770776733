#pragma once
// A core header that reaches up into the main window: the layer check must refuse it.

#include "app/Main.h"
