/*
 * Adds nothing: both arguments are ignored and the registry stays unchanged.
 */
#include "startup_formats.h"

#include "rastra_imageformatregistry.h"

void rastra_AddImageFormats(CIImageFormatRegistry& registry, bool withDebug) {
  (void)registry;
  (void)withDebug;
}
