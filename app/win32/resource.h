// Resource identifiers shared by parabola.rc and the code.
#pragma once

#define IDI_PARABOLA 1
