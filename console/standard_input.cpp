#include "standard_input.h"
