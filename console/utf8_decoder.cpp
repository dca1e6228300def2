#include "utf8_decoder.h"
