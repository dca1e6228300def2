#include "terminal_session.h"
