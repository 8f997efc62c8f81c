#include "thumbnailcache.h"
