#include "core/app/passwords.h"
