#pragma once

// Score is declared in the library's public header.
#include <scoretone/scoretone.h>
