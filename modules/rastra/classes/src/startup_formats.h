// The image formats of the library in the order in which start-up
// registers them.
#pragma once

class CIImageFormatRegistry;

// Adds the formats to `registry`; the debug format only when `withDebug`.
void rastra_AddImageFormats(CIImageFormatRegistry& registry, bool withDebug);
