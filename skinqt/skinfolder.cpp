#include "skinfolder.h"
