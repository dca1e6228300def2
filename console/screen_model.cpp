#include "screen_model.h"
