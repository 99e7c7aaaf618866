#include "core/ui/form_helpers.h"
