#pragma once

// default_jobs() is declared in the library's public header.
#include <scoretone/scoretone.h>
