// The image and print formats of the library in the order in which
// start-up registers them.
#pragma once

class CIImageFormatRegistry;
class CIPrinterFormatRegistry;

// Adds the formats to `registry`; the debug format only when `withDebug`.
void rastra_AddImageFormats(CIImageFormatRegistry& registry, bool withDebug);

// Adds the print formats to `registry`: "CALS", "CCRF", "EPS", "JDL",
// "LTX", "PCL", "RTL", "TIFF Group 4", "Xerox Versatec", and "BxlDF" only
// when `withDebug`.
void rastra_AddPrintFormats(CIPrinterFormatRegistry& registry, bool withDebug);
