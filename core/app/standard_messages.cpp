#include "core/app/standard_messages.h"
