/*
 * Holds the process-wide language, which starts as `system` until set.
 */
#include "core/model/L.h"

AppLanguage L::lang = AppLanguage::system;
