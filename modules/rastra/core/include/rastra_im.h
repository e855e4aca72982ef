// Line operations of the conversion core: conversion between pixel
// descriptors, width, window, inversion, mirroring, horizontal scaling,
// merging, filling and pasting of one image line; and the run-length line
// helpers with which the printer drivers combine and scale lines.
//
// Bilevel polarity: a 1 bit, or a run byte with bit 7 set, is white. A
// run-length line is one byte a run (bits 0 to 6 the length 1 to 127), ended
// by a 0 byte; its length is counted without that terminator, which every
// function writes. Scale factors are in 1/100 percent (10000 = 100 %).
//
// Every function that writes into a buffer takes the buffer's capacity in
// bytes (a run-length result needs its terminator too) and answers
// ci_err(CI_E_COMPLEX) instead of writing past it.
#pragma once

#include <cstdint>

#include "rastra_ci.h"
#include "rastra_export.h"

// Converts a line into the target descriptor; the length of the converted
// line, 0 for a pair of kinds that has no conversion, or an error.
RASTRA_API int im_convert(uint8_t* out, int capacity, ci_pixdesc* target, const uint8_t* in, int length,
                          const ci_pixdesc* source);
// The bytes im_convert needs for that line (terminator included).
RASTRA_API int im_convert_size(const ci_pixdesc* target, const uint8_t* in, int length,
                               const ci_pixdesc* source);
// Keeps the pixels from first to last of a line, in place; the new length.
// A last pixel of 0 means the line's last pixel. Where last counts as kept
// depends on the form, see the module.
RASTRA_API int im_window(uint8_t* line, int capacity, int length, const ci_pixdesc* desc, int first, int last);
RASTRA_API void im_invert(uint8_t* line, int length, ci_pixdesc* desc);
RASTRA_API void im_mirror(uint8_t* line, int length, const ci_pixdesc* desc);
RASTRA_API int im_width(const uint8_t* line, int length, const ci_pixdesc* desc);
RASTRA_API int im_scale(uint8_t* line, int capacity, int length, const ci_pixdesc* desc, int scale);
RASTRA_API int im_merge(uint8_t* acc, int capacity, int accLength, const uint8_t* line, int length,
                        ci_pixdesc* desc);
RASTRA_API int im_fill(uint8_t* buffer, int length, const ci_pixdesc* desc, int colour);
RASTRA_API int im_paste(uint8_t* line, int capacity, const uint8_t* insert, const ci_pixdesc* desc, int position,
                        int count);
// Reset or release the state of the line filter modules that the mask
// selects (255 = all).
RASTRA_API void im_filters_reset(int mask);
RASTRA_API void im_filters_close(int mask);

// The same on a line record (its descriptor, length, buffer and capacity);
// the converting and cutting ones store the new length in the record.
RASTRA_API int im_convert_line(ci_line* target, const ci_line* source);
RASTRA_API int im_window_line(ci_rline* line, int first, int last);
RASTRA_API int im_window_line(ci_line* line, int first, int last);
RASTRA_API void im_invert_line(ci_rline* line);
RASTRA_API void im_invert_line(ci_line* line);
RASTRA_API int im_mirror_line(ci_rline* line);
RASTRA_API int im_mirror_line(ci_line* line);
RASTRA_API int im_width_line(const ci_rline* line);
RASTRA_API int im_width_line(const ci_line* line);

// Run-length helpers.
RASTRA_API int rlc_merge(uint8_t* out, int capacity, const uint8_t* a, const uint8_t* b);
RASTRA_API int rlc_merge_scaled(uint8_t* out, int capacity, const uint8_t* a, const uint8_t* b, int scaleA,
                                int scaleB);
RASTRA_API int rlc_scale_merge(uint8_t* acc, int capacity, const uint8_t* line, uint8_t* work, int workCapacity,
                               int scale, int flags);
RASTRA_API int rlc_scale_packed(uint8_t* acc, int capacity, const uint8_t* line, int length, int scale, int flags);
RASTRA_API int rlc_scale_grey(uint8_t* out, int capacity, const uint8_t* line, int pixels, int scale);
RASTRA_API int rlc_scale_rgb(uint8_t* out, int capacity, const uint8_t* line, int length, int scale);
RASTRA_API double rlc_swap_double(double value);

// The scaling rules of the helpers: round(s, p) = ((s * p / 1000) + 5) / 10
// and trunc(s, p) = s * p / 10000, in 64-bit integer arithmetic.
RASTRA_API int64_t rlc_round(int scale, int64_t position);
RASTRA_API int64_t rlc_trunc(int scale, int64_t position);
