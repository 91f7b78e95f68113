// A configuration header that reaches up into the menu: the layer check
// must reject it.
#pragma once

#include "main/menu_prompt.h"
#include "platform/registry.h"
