// Format dispatch: turns a channel's format type code into calls of one
// format's reader entries (open, valid, info, line, seek, free) or its
// writer, counts lines and keeps the channel position. One switch over the
// type code per step; a format module adds its case lines here.
#include <cstring>

#include "channel/ci_channel.h"
#include "channel/ci_dispatch.h"
#include "rastra_im.h"
// Raster and trace formats: JPEG, BMP, PCX, Sun raster, DXB, DXF, HRF, SCN.
#include "formats/desktop/bmp.h"
#include "formats/desktop/bmpfr.h"
#include "formats/trace/dxb.h"
#include "formats/trace/dxbfr.h"
#include "formats/trace/dxf.h"
#include "formats/trace/dxffr.h"
#include "formats/cad/hrffr.h"
#include "formats/desktop/jpeg.h"
#include "formats/desktop/jpegfr.h"
#include "formats/desktop/pcx.h"
#include "formats/desktop/pcxfr.h"
#include "formats/cad/scn.h"
#include "formats/cad/scnfr.h"
#include "formats/cad/hrf.h"
#include "formats/desktop/pcxmu.h"
// Text-headed and grouped bilevel formats: EPS, WPF, RST.
#include "formats/desktop/eps.h"
#include "formats/desktop/epsfr.h"
#include "formats/cad/rst.h"
#include "formats/cad/rstfr.h"
#include "formats/cad/wpf.h"
#include "formats/cad/wpffr.h"
// Run-pair formats: VIF, overlay RLC, Pro Scan RLC.
#include "formats/runlength/prorlc.h"
#include "formats/runlength/prorlcfr.h"
#include "formats/runlength/rlc.h"
#include "formats/runlength/rlcfr.h"
#include "formats/runlength/vif.h"
#include "formats/runlength/viffr.h"
#include "formats/desktop/sunras.h"
#include "formats/desktop/sunrasfr.h"
// Bilevel formats: CALS type 1, GTX, tiled CALS; TIFF.
#include "codecs/grp4.h"
#include "codecs/grp4fr.h"
#include "formats/cad/gtx.h"
#include "formats/cad/gtxfr.h"
#include "formats/cad/rif.h"
#include "formats/cad/riffr.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiffr.h"
// Printer languages: HP-GL pen strokes, PCL raster, raster transfer language.
#include "printers/hpgl.h"
#include "printers/pcl.h"
#include "printers/rtl.h"
// Plot files and printer languages.
#include "printers/calsplot.h"
#include "printers/jdl.h"
#include "formats/runlength/zmkp.h"
// The rotation spool, in a file or in memory strips.
#include "formats/internal/rotate.h"
#include "formats/internal/rotmem.h"
// Readers of the suite's own plot, rotation spool and debug files.
#include "formats/internal/bxldffr.h"
#include "formats/internal/rotatefr.h"
#include "formats/internal/rotmemfr.h"
#include "formats/runlength/zmkpfr.h"
// Plotters: Graphtec, Versatec, LTX, CCRF, Océ.
#include "printers/ccfr.h"
#include "printers/graphtec.h"
#include "printers/ltx.h"
#include "printers/oce.h"
#include "printers/versatec.h"
// Byte-coded bilevel formats: HALO CUT, PICT, GEM, CAD Camera, Eyestar.
#include "formats/desktop/cut.h"
#include "formats/desktop/cutfr.h"
#include "formats/cad/imgcc.h"
#include "formats/cad/imgccfr.h"
#include "formats/cad/imgcm.h"
#include "formats/cad/imgcmfr.h"
#include "formats/desktop/imggem.h"
#include "formats/desktop/pict.h"
#include "formats/desktop/pictfr.h"
// Fax pages, Wicks & Wilson TIFF and ABB Group 4.
#include "formats/tiff/fax.h"
#include "formats/tiff/tif4.h"
#include "formats/tiff/wwtiff.h"
// JEDMICS C4.
#include "formats/cad/jedmic.h"
#include "formats/cad/jedmicfr.h"
// Printer languages: Xerox Xpress.
#include "printers/XesXprss.h"
// Image Systems files: Group 4 and grey.
#include "formats/cad/ig4.h"
#include "formats/cad/ig4fr.h"
#include "formats/cad/igs.h"
#include "formats/cad/igsfr.h"
// Intergraph CIT (T.6 coded) and RLE (run-length records).
#include "formats/cad/cit.h"
#include "formats/cad/citfr.h"
#include "formats/cad/rle.h"
#include "formats/cad/rlefr.h"

CI_MODULE_ID("ci_call.cpp 1.0");

// Chooses the spool behind CI_TYPE_ROT: 1 means memory strips, any other value the file spool.
// ci_copy_line sets it before the first line of a rotation output, and ci_call_write clears it
// when the strips cannot take the image. Each reader step looks at it afresh, so a change between
// open and free would send later steps to a module that never opened the image.
int ci_rotmem_flag = 0;

namespace {

// Upper limit of one raw block. With a large enough buffer a stream of 20000 bytes comes out as
// blocks of 8192, 8192 and 3616 bytes, then -1.
constexpr int kTransparentBlock = 8192;

// Indexed by type code and all null at start. The table holds the registered pointers, not copies,
// so a registered ci_standin must outlive its use here.
const ci_standin* g_standins[ci_type_count] = {};

// The range check lets callers pass a type code straight from a request: a negative or too large
// one gives null and ends in the default case of the step's switch.
const ci_standin* StandIn(int type) { return type >= 0 && type < ci_type_count ? g_standins[type] : nullptr; }

// The transparent type has no reader entries: its lines are raw blocks of the stream.
int TransparentLine(ci_io* io) {
  ci_rline* line = io->rline;
  // The block is the smaller of the buffer and the limit, so a caller with a small buffer gets
  // more and shorter blocks, and no bytes are lost.
  const int room = line->capacity < kTransparentBlock ? line->capacity : kTransparentBlock;
  // A room of 0 must be refused here: fread would return 0 for it, which the test below reports as
  // the end of the stream.
  if (room <= 0 || !line->buffer) return ci_err(CI_E_COMPLEX);
  const size_t n = std::fread(line->buffer, 1, static_cast<size_t>(room), io->chan->stream);
  // Set before the end test, so that the -1 answer carries the raw kind too. That kind makes
  // ci_call_read skip the pixel steps and WriteLine skip conversion.
  line->pixdesc.kind = CI_KIND_RAW;
  line->pixdesc.form = 0;
  line->pixdesc.palkind = CI_PAL_NONE;
  // fread gives 0 at the end of the stream and also on a read error before the first byte; both
  // are reported as the end.
  if (n == 0) return -1;
  // Counts the bytes by hand. ci_call_read replaces the sum with the stream's own offset when
  // ftello can tell one; on a stream that cannot seek, this sum remains.
  io->chan->position += static_cast<int64_t>(n);
  return static_cast<int>(n);
}

}  // namespace

void ci_call_standin(int type, const ci_standin* family) {
  if (type >= 0 && type < ci_type_count) g_standins[type] = family;
}

// Returns a value of 0 or more on success, which ci_open and ci_rewind store as the channel's
// starting position, or a negative error. Both callers put the stream at offset 0 first.
int ci_call_open(int type, std::FILE* stream) {
  if (const ci_standin* s = StandIn(type); s && s->open) return s->open(stream);
  switch (type) {
    case CI_TYPE_TRANSPARENT: return 0;
    case CI_TYPE_PCX: return pcxfr_open(stream);
    case CI_TYPE_EPS: return epsfr_open(stream);
    case CI_TYPE_WPF: return wpffr_open(stream);
    case CI_TYPE_VIF: return viffr_open(stream);
    case CI_TYPE_RLC: return rlcfr_open(stream);
    case CI_TYPE_PRO_RLC: return prorlcfr_open(stream);
    case CI_TYPE_RST: return rstfr_open(stream);
    case CI_TYPE_SCN: {
      // The header, then the copy of the line table.
      const int opened = scnfr_open(stream);
      // A failed header ends the step before the line table is touched. When both parts succeed,
      // the header's value is returned and that of the index call dropped, because callers take
      // the result as the starting position.
      if (opened < 0) return opened;
      const int indexed = scnfr_index(stream);
      return indexed < 0 ? indexed : opened;
    }
    case CI_TYPE_DXF: return dxffr_open(stream);
    case CI_TYPE_DXB: return dxbfr_open(stream);
    case CI_TYPE_HRF: return hrffr_open(stream);
    case CI_TYPE_RAS: return sunrasfr_open(stream);
    case CI_TYPE_BMP: return bmpfr_open(stream);
    case CI_TYPE_JPEG: return jpegfr_open(stream);
    case CI_TYPE_CAL: return grp4fr_open(stream);
    // The three codes share one reader in every read step, while ci_call_write tells them apart by
    // a number. A change to the gtxfr entries therefore touches all three.
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: return gtxfr_open(stream);
    case CI_TYPE_RIF: return riffr_open(stream);
    case CI_TYPE_CUT: return cutfr_open(stream);
    case CI_TYPE_PICT: return pictfr_open(stream);
    case CI_TYPE_IMG_GEM: return imggemfr_open(stream);
    case CI_TYPE_IMG_CC: return imgccfr_open(stream);
    case CI_TYPE_IMG_CM: return imgcmfr_open(stream);
    case CI_TYPE_JEDMICS: return jedmicfr_open(stream);
    case CI_TYPE_IG4: return ig4fr_open(stream);
    case CI_TYPE_IGS: return igsfr_open(stream);
    case CI_TYPE_ZMKP: return zmkpfr_open(stream);
    case CI_TYPE_ROT: return ci_rotmem_flag == 1 ? rotmemfr_open(stream) : rotatefr_open(stream);
    case CI_TYPE_BXL_DEBUG: return bxldffr_open(stream);
    case CI_TYPE_CIT: return citfr_open(stream);
    case CI_TYPE_RLE: return rlefr_open(stream);
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: {
      // The header, then the copy of the strip tables.
      const int opened = tiffr_open(stream);
      // Same order and same result as for CI_TYPE_SCN: the strip tables are read after the header
      // has passed, and only their failure shows in the return value.
      if (opened < 0) return opened;
      const int tables = tiffr_strips(stream);
      return tables < 0 ? tables : opened;
    }
    // Type codes that only have a writer, such as CI_TYPE_PCL, end here, as do unknown ones. An
    // attempt to read them fails at open, before a line is asked for.
    default: return ci_err(CI_E_HEADER);
  }
}

// Judges what the last open of this type left behind, since the entries take no argument; it has
// to follow a successful ci_call_open. The two callers read the answer differently: ci_call_info
// refuses only 0, ci_call_probe accepts only 1.
int ci_call_valid(int type) {
  if (const ci_standin* s = StandIn(type); s && s->valid) return s->valid();
  switch (type) {
    case CI_TYPE_TRANSPARENT: return 1;
    case CI_TYPE_PCX: return pcxfr_valid();
    case CI_TYPE_EPS: return epsfr_valid();
    case CI_TYPE_WPF: return wpffr_valid();
    case CI_TYPE_VIF: return viffr_valid();
    case CI_TYPE_RLC: return rlcfr_valid();
    case CI_TYPE_PRO_RLC: return prorlcfr_valid();
    case CI_TYPE_RST: return rstfr_valid();
    case CI_TYPE_SCN: return scnfr_valid();
    case CI_TYPE_DXF: return dxffr_valid();
    case CI_TYPE_DXB: return dxbfr_valid();
    case CI_TYPE_HRF: return hrffr_valid();
    case CI_TYPE_RAS: return sunrasfr_valid();
    case CI_TYPE_BMP: return bmpfr_valid();
    case CI_TYPE_JPEG: return jpegfr_valid();
    case CI_TYPE_CAL: return grp4fr_valid();
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: return gtxfr_valid();
    case CI_TYPE_RIF: return riffr_valid();
    case CI_TYPE_CUT: return cutfr_valid();
    case CI_TYPE_PICT: return pictfr_valid();
    case CI_TYPE_IMG_GEM: return imggemfr_valid();
    case CI_TYPE_IMG_CC: return imgccfr_valid();
    case CI_TYPE_IMG_CM: return imgcmfr_valid();
    case CI_TYPE_JEDMICS: return jedmicfr_valid();
    case CI_TYPE_IG4: return ig4fr_valid();
    case CI_TYPE_IGS: return igsfr_valid();
    case CI_TYPE_ZMKP: return zmkpfr_valid();
    case CI_TYPE_ROT: return ci_rotmem_flag == 1 ? rotmemfr_valid() : rotatefr_valid();
    case CI_TYPE_BXL_DEBUG: return bxldffr_valid();
    case CI_TYPE_CIT: return citfr_valid();
    case CI_TYPE_RLE: return rlefr_valid();
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: return tiffr_valid();
    default: return 0;
  }
}

// Answers 1 or 0 and never an error code, so a caller can try one type after another on the same
// stream. A null stream and a failed open both count as no match.
int ci_call_probe(int type, std::FILE* stream) {
  if (!stream) return 0;
  const int opened = ci_call_open(type, stream);
  if (opened < 0) return 0;
  // Puts the stream back at its start and clears its end and error marks, so that a following
  // attempt does not begin where this header ended. The valid entries take no stream, so moving it
  // before they are asked changes nothing for them.
  std::rewind(stream);
  return ci_call_valid(type) == 1 ? 1 : 0;
}

namespace {

// Has no result, so an info entry cannot report a failure through it. ci_call_info therefore calls
// it only after open and valid have both passed.
void CallInfo(int type, o_i* request) {
  if (const ci_standin* s = StandIn(type); s && s->info) {
    s->info(request);
    return;
  }
  switch (type) {
    case CI_TYPE_PCX: pcxfr_info(request); break;
    case CI_TYPE_EPS: epsfr_info(request); break;
    case CI_TYPE_WPF: wpffr_info(request); break;
    case CI_TYPE_VIF: viffr_info(request); break;
    case CI_TYPE_RLC: rlcfr_info(request); break;
    case CI_TYPE_PRO_RLC: prorlcfr_info(request); break;
    case CI_TYPE_RST: rstfr_info(request); break;
    case CI_TYPE_SCN: scnfr_info(request); break;
    case CI_TYPE_DXF: dxffr_info(request); break;
    case CI_TYPE_DXB: dxbfr_info(request); break;
    case CI_TYPE_HRF: hrffr_info(request); break;
    case CI_TYPE_RAS: sunrasfr_info(request); break;
    case CI_TYPE_BMP: bmpfr_info(request); break;
    case CI_TYPE_JPEG: jpegfr_info(request); break;
    case CI_TYPE_CAL: grp4fr_info(request); break;
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: gtxfr_info(request); break;
    case CI_TYPE_RIF: riffr_info(request); break;
    case CI_TYPE_CUT: cutfr_info(request); break;
    case CI_TYPE_PICT: pictfr_info(request); break;
    case CI_TYPE_IMG_GEM: imggemfr_info(request); break;
    case CI_TYPE_IMG_CC: imgccfr_info(request); break;
    case CI_TYPE_IMG_CM: imgcmfr_info(request); break;
    case CI_TYPE_JEDMICS: jedmicfr_info(request); break;
    case CI_TYPE_IG4: ig4fr_info(request); break;
    case CI_TYPE_IGS: igsfr_info(request); break;
    case CI_TYPE_ZMKP: zmkpfr_info(request); break;
    case CI_TYPE_ROT: ci_rotmem_flag == 1 ? rotmemfr_info(request) : rotatefr_info(request); break;
    case CI_TYPE_BXL_DEBUG: bxldffr_info(request); break;
    case CI_TYPE_CIT: citfr_info(request); break;
    case CI_TYPE_RLE: rlefr_info(request); break;
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: tiffr_info(request); break;
    default: break;  // the transparent type has none: the request keeps the caller's values
  }
}

}  // namespace

// Fills the request from the stream's header. On success the reader stays open unless freeFlag is
// 1: ci_open passes 0 because it goes on to read lines with the same reader state.
int ci_call_info(std::FILE* stream, o_i* request, int freeFlag) {
  if (!stream || !request) return ci_err(CI_E_HEADER);
  fseeko(stream, 0, SEEK_SET);
  // Kept apart from the request, which the info entry may write to, so that the frees below go to
  // the same module that was opened.
  const int type = request->type;
  const int opened = ci_call_open(type, stream);
  if (opened < 0) return opened;
  // The open has succeeded by now, so the reader is released before the refusal. ci_open calls no
  // free of its own when this function fails.
  if (ci_call_valid(type) == 0) {
    ci_call_free(type);
    return ci_err(CI_E_HEADER);
  }
  CallInfo(type, request);
  if (freeFlag == 1) ci_call_free(type);
  // Hands on the value of the open step, not a plain success code: ci_open stores it as the
  // position from which progress is counted.
  return opened;
}

void ci_call_free(int type) {
  if (const ci_standin* s = StandIn(type); s) {
    if (s->free) s->free();
    return;
  }
  switch (type) {
    case CI_TYPE_PCX: pcxfr_free(); break;
    case CI_TYPE_EPS: epsfr_free(); break;
    case CI_TYPE_WPF: wpffr_free(); break;
    case CI_TYPE_VIF: viffr_free(); break;
    case CI_TYPE_RLC: rlcfr_free(); break;
    case CI_TYPE_PRO_RLC: prorlcfr_free(); break;
    case CI_TYPE_RST: rstfr_free(); break;
    case CI_TYPE_SCN: scnfr_free(); break;
    case CI_TYPE_DXF: dxffr_free(); break;
    case CI_TYPE_DXB: dxbfr_free(); break;
    case CI_TYPE_HRF: hrffr_free(); break;
    case CI_TYPE_RAS: sunrasfr_free(); break;
    case CI_TYPE_JPEG: jpegfr_free(); break;
    case CI_TYPE_CAL: grp4fr_free(); break;
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: gtxfr_free(); break;
    case CI_TYPE_RIF: riffr_free(); break;
    case CI_TYPE_CUT: cutfr_free(); break;
    case CI_TYPE_PICT: pictfr_free(); break;
    case CI_TYPE_IMG_GEM: imggemfr_free(); break;
    case CI_TYPE_IMG_CC: imgccfr_free(); break;
    case CI_TYPE_IMG_CM: imgcmfr_free(); break;
    case CI_TYPE_JEDMICS: jedmicfr_free(); break;
    case CI_TYPE_IG4: ig4fr_free(); break;
    case CI_TYPE_IGS: igsfr_free(); break;
    case CI_TYPE_ZMKP: zmkpfr_free(); break;
    case CI_TYPE_ROT: ci_rotmem_flag == 1 ? rotmemfr_free() : rotatefr_free(); break;
    case CI_TYPE_BXL_DEBUG: bxldffr_free(); break;
    case CI_TYPE_CIT: citfr_free(); break;
    case CI_TYPE_RLE: rlefr_free(); break;
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: tiffr_free(); break;
    default: break;
  }
}

namespace {

// Results follow one scheme for all readers: above 0 is the length of a line, -1 the end of the
// image, below -1 an error. ci_call_read depends on it to tell an end from a failure.
int CallLine(int type, ci_io* io) {
  if (const ci_standin* s = StandIn(type); s && s->line) return s->line(io);
  switch (type) {
    case CI_TYPE_TRANSPARENT: return TransparentLine(io);
    case CI_TYPE_PCX: return pcxfr_line(io, 0);
    case CI_TYPE_EPS: return epsfr_line(io, 0);
    case CI_TYPE_WPF: return wpffr_line(io, 0);
    case CI_TYPE_VIF: return viffr_line(io, 0);
    case CI_TYPE_RLC: return rlcfr_line(io, 0);
    case CI_TYPE_PRO_RLC: return prorlcfr_line(io, 0);
    case CI_TYPE_RST: return rstfr_line(io, 0);
    case CI_TYPE_SCN: return scnfr_line(io);
    case CI_TYPE_DXF: return dxffr_line(io);
    case CI_TYPE_DXB: return dxbfr_line(io);
    case CI_TYPE_HRF: return hrffr_line(io, 0);
    case CI_TYPE_RAS: return sunrasfr_line(io);
    case CI_TYPE_BMP: return bmpfr_line(io, 0);
    case CI_TYPE_JPEG: return jpegfr_line(io);
    case CI_TYPE_CAL: return grp4fr_line(io);
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: return gtxfr_line(io);
    case CI_TYPE_RIF: return riffr_line(io);
    case CI_TYPE_CUT: return cutfr_line(io, 0);
    case CI_TYPE_PICT: return pictfr_line(io, 0);
    case CI_TYPE_IMG_GEM: return imggemfr_line(io);
    case CI_TYPE_IMG_CC: return imgccfr_line(io);
    case CI_TYPE_IMG_CM: return imgcmfr_line(io);
    case CI_TYPE_JEDMICS: return jedmicfr_line(io, 0);
    case CI_TYPE_IG4: return ig4fr_line(io);
    case CI_TYPE_IGS: return igsfr_line(io, 0);
    case CI_TYPE_ZMKP: return zmkpfr_line(io, 0);
    case CI_TYPE_ROT: return ci_rotmem_flag == 1 ? rotmemfr_line(io) : rotatefr_line(io);
    case CI_TYPE_BXL_DEBUG: return bxldffr_line(io, 0);
    case CI_TYPE_CIT: return citfr_line(io);
    case CI_TYPE_RLE: return rlefr_line(io, 0);
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: return tiffr_line(io);
    // The descriptor is emptied together with the error, so that the record does not keep the kind
    // and length of an earlier line.
    default:
      io->rline->pixdesc.kind = CI_KIND_NONE;
      io->rline->pixdesc.form = 0;
      io->rline->pixdesc.palkind = CI_PAL_NONE;
      io->rline->length = 0;
      return ci_err(CI_E_FORMAT);
  }
}

// Gets both the count of lines done and the target, so a reader can work out the distance to go.
// The count in the channel is not changed here; ci_call_seek does that after a success.
int CallSeek(int type, ci_io* io, int linesDone, int target) {
  if (const ci_standin* s = StandIn(type); s && s->seek) return s->seek(io, linesDone, target);
  switch (type) {
    case CI_TYPE_PCX: return pcxfr_seek(io, linesDone, target);
    case CI_TYPE_EPS: return epsfr_seek(io, linesDone, target);
    case CI_TYPE_WPF: return wpffr_seek(io, linesDone, target);
    case CI_TYPE_VIF: return viffr_seek(io, linesDone, target);
    case CI_TYPE_RLC: return rlcfr_seek(io, linesDone, target);
    case CI_TYPE_PRO_RLC: return prorlcfr_seek(io, linesDone, target);
    case CI_TYPE_RST: return rstfr_seek(io, linesDone, target);
    case CI_TYPE_SCN: return scnfr_seek(io, linesDone, target);
    case CI_TYPE_DXF: return dxffr_seek(io, linesDone, target);
    case CI_TYPE_DXB: return dxbfr_seek(io, linesDone, target);
    case CI_TYPE_HRF: return hrffr_seek(io, linesDone, target);
    case CI_TYPE_RAS: return sunrasfr_seek(io, linesDone, target);
    case CI_TYPE_BMP: return bmpfr_seek(io, linesDone, target);
    case CI_TYPE_JPEG: return jpegfr_seek(io, linesDone, target);
    case CI_TYPE_CAL: return grp4fr_seek(io, linesDone, target);
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3: return gtxfr_seek(io, linesDone, target);
    case CI_TYPE_RIF: return riffr_seek(io, linesDone, target);
    case CI_TYPE_CUT: return cutfr_seek(io, linesDone, target);
    case CI_TYPE_PICT: return pictfr_seek(io, linesDone, target);
    case CI_TYPE_IMG_GEM: return imggemfr_seek(io, linesDone, target);
    case CI_TYPE_IMG_CC: return imgccfr_seek(io, linesDone, target);
    case CI_TYPE_IMG_CM: return imgcmfr_seek(io, linesDone, target);
    case CI_TYPE_JEDMICS: return jedmicfr_seek(io, linesDone, target);
    case CI_TYPE_IG4: return ig4fr_seek(io, linesDone, target);
    case CI_TYPE_IGS: return igsfr_seek(io, linesDone, target);
    case CI_TYPE_ZMKP: return zmkpfr_seek(io, linesDone, target);
    case CI_TYPE_ROT:
      return ci_rotmem_flag == 1 ? rotmemfr_seek(io, linesDone, target) : rotatefr_seek(io, linesDone, target);
    case CI_TYPE_BXL_DEBUG: return bxldffr_seek(io, linesDone, target);
    case CI_TYPE_CIT: return citfr_seek(io, linesDone, target);
    case CI_TYPE_RLE: return rlefr_seek(io, linesDone, target);
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: return tiffr_seek(io, linesDone, target);
    default: return ci_err(CI_E_FORMAT);
  }
}

// After a failed line: the line the reader goes on with, for a reader that
// passes over a line it cannot deliver; -1 for one that does not tell.
int NextLine(int type) {
  if (StandIn(type)) return -1;
  switch (type) {
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_WW: return tiffr_next_line();
    default: return -1;
  }
}

}  // namespace

// Delivers one line after range, seek, decoding and pixel options, in that order. lines_done is
// the index of the next line to decode, counted from 0 in the whole image, not within the chosen
// range.
int ci_call_read(ci_io* io) {
  ci_chan* chan = io->chan;
  ci_rline* line = io->rline;
  const int32_t* opt = chan->options;
  // The last line is included, and 0 means no limit. With first 10 and last 19, the line with
  // index 19 is still read while lines_done is 19; the next call finds 20 and ends, after 10
  // lines.
  if (opt[CI_OPT_LAST_LINE] != 0 && chan->lines_done > opt[CI_OPT_LAST_LINE]) {
    line->pixdesc.kind = CI_KIND_BILEVEL;
    line->pixdesc.form = CI_FORM_PACKED;
    line->pixdesc.palkind = CI_PAL_NONE;
    line->length = 0;
    return -1;
  }
  // Holds at the first read and again after ci_rewind, which sets lines_done to 0. A successful
  // seek sets lines_done to the first line, so later reads pass by; after a failed seek the count
  // is unchanged and the next read tries again.
  if (chan->lines_done < opt[CI_OPT_FIRST_LINE]) {
    const int sought = ci_call_seek(io, opt[CI_OPT_FIRST_LINE]);
    if (sought < 0) return sought;
  }
  const int result = CallLine(chan->req.type, io);
  if (result < -1) {
    // A line the reader passed over counts as done: the next read and a
    // seek from here go on from the line after it.
    const int next = NextLine(chan->req.type);
    if (next > chan->lines_done) chan->lines_done = next;
  }
  if (result <= 0) return result;
  // Counted as soon as the line is decoded, before the pixel options. If the window cut fails
  // below, the next read goes on with the following line.
  chan->lines_done += 1;
  if (chan->stream) {
    // The offset includes whatever the reader has already fetched ahead of the current line, so
    // progress from ci_job_status can run ahead of the lines delivered. A failed ftello keeps the
    // old value.
    const off_t position = ftello(chan->stream);
    if (position >= 0) chan->position = position;
  }
  line->length = result;
  // Raw blocks have no pixel columns, so window, inversion and mirroring do not apply to them.
  if (line->pixdesc.kind == CI_KIND_RAW) return result;
  // A window is cut only when one is asked for: a whole line stays as read.
  if (opt[CI_OPT_CROP_LEFT] != 0 || opt[CI_OPT_CROP_RIGHT] != 0) {
    const int cut = im_window_line(line, opt[CI_OPT_CROP_LEFT], opt[CI_OPT_CROP_RIGHT]);
    if (cut < 0) return cut;
  }
  if (opt[CI_OPT_INVERT] == 1) im_invert_line(line);
  if (opt[CI_OPT_MIRROR] == 1) im_mirror_line(line);
  // Returns the length in the record, since the window cut may have made the line shorter than the
  // reader's result.
  return line->length;
}

// The count becomes the target on any result of 0 or more, whatever the value, and stays on a
// failure. Both callers come with a target at or beyond lines_done: ci_seek rewinds first for an
// earlier line.
int ci_call_seek(ci_io* io, int target) {
  ci_chan* chan = io->chan;
  const int result = CallSeek(chan->req.type, io, chan->lines_done, target);
  if (result >= 0) {
    chan->lines_done = target;
    if (chan->stream) {
      const off_t position = ftello(chan->stream);
      if (position >= 0) chan->position = position;
    }
  }
  return result;
}

// True lets WriteLine hand the caller's own buffer to the writer without a copy. List a type here
// only if its writer leaves the line's bytes alone; a missing entry costs just a copy, a wrong one
// changes the caller's data.
bool ci_call_writer_reads_only(int type) {
  if (StandIn(type)) return false;
  switch (type) {
    case CI_TYPE_BXL_DEBUG:
    case CI_TYPE_WINMAC:
    case CI_TYPE_EPS:
    case CI_TYPE_WPF:
    case CI_TYPE_VIF:
    case CI_TYPE_RLC:
    case CI_TYPE_PRO_RLC:
    case CI_TYPE_RST:
    case CI_TYPE_SCN:
    case CI_TYPE_HRF:
    case CI_TYPE_PCX_PAGES:
    case CI_TYPE_RNL:
    case CI_TYPE_CAL:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_GTX_G3:
    case CI_TYPE_RIF:
    case CI_TYPE_TIFF:
    case CI_TYPE_TIFF_PRINT:
    case CI_TYPE_HPGL_PLOTTER:
    case CI_TYPE_PCL:
    case CI_TYPE_RTL:
    case CI_TYPE_GRAPHTEC:
    case CI_TYPE_VERSATEC:
    case CI_TYPE_LTX:
    case CI_TYPE_CCRF:
    case CI_TYPE_OCE:
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF_WW:
    case CI_TYPE_FAX:
    case CI_TYPE_TIFF_FAX:
    case CI_TYPE_JEDMICS:
    case CI_TYPE_IG4:
    case CI_TYPE_IGS:
    case CI_TYPE_CIT:
    case CI_TYPE_RLE:
    case CI_TYPE_XEROX_XPRESS: return true;
    default: return false;
  }
}

// Asked by ci_open before the sink is opened. Here false is the answer that lets a printer job
// start, so a new writer that goes back in its output has to be added to the list.
bool ci_call_writer_needs_file(int type) {
  if (StandIn(type)) return false;
  switch (type) {
    case CI_TYPE_PCX:
    case CI_TYPE_WPF:
    case CI_TYPE_VIF:
    case CI_TYPE_RLC:
    case CI_TYPE_PRO_RLC:
    case CI_TYPE_RST:
    case CI_TYPE_SCN:
    case CI_TYPE_HRF:
    case CI_TYPE_DXF:
    case CI_TYPE_DXB:
    case CI_TYPE_RAS:
    case CI_TYPE_BMP:
    case CI_TYPE_JPEG:
    case CI_TYPE_CAL:
    case CI_TYPE_RNL:
    case CI_TYPE_GTX_G3:
    case CI_TYPE_GTX_G4:
    case CI_TYPE_RIF:
    case CI_TYPE_ZMKP:
    case CI_TYPE_ROT:
    case CI_TYPE_CUT:
    case CI_TYPE_PICT:
    case CI_TYPE_IMG_GEM:
    case CI_TYPE_IMG_CC:
    case CI_TYPE_IMG_CM:
    case CI_TYPE_GR4:
    case CI_TYPE_TIFF_WW:
    case CI_TYPE_FAX:
    case CI_TYPE_TIFF_FAX:
    case CI_TYPE_JEDMICS:
    case CI_TYPE_IG4:
    case CI_TYPE_IGS:
    case CI_TYPE_CIT:
    case CI_TYPE_RLE: return true;
    default: return false;
  }
}

// Also serves as the end signal: ci_close calls it once more with a line of length 0 and no buffer
// if lines were written. Writers that are passed the height get the channel's value at each call,
// so a change by ci_set_lines reaches them with the next line.
int ci_call_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const int type = chan->req.type;
  int result;
  if (const ci_standin* s = StandIn(type); s && s->write) {
    result = s->write(io, chan->req.height);
  } else {
    switch (type) {
      case CI_TYPE_BXL_DEBUG: result = bxldf_write(io, chan->req.height); break;
      case CI_TYPE_PCX: result = pcx_write(io); break;
      case CI_TYPE_SCN: result = scn_write(io); break;
      case CI_TYPE_HRF: result = hrf_write(io); break;
      case CI_TYPE_PCX_PAGES: result = pcxmu_write(io); break;
      case CI_TYPE_EPS: result = eps_write(io, chan->req.height); break;
      case CI_TYPE_WPF: result = wpf_write(io); break;
      case CI_TYPE_VIF: result = vif_write(io); break;
      case CI_TYPE_RLC: result = rlc_write(io); break;
      case CI_TYPE_PRO_RLC: result = prorlc_write(io); break;
      case CI_TYPE_RST: result = rst_write(io); break;
      case CI_TYPE_DXF: result = dxf_write(io); break;
      case CI_TYPE_DXB: result = dxb_write(io); break;
      case CI_TYPE_RAS: result = sunras_write(io); break;
      case CI_TYPE_BMP: result = bmp_write(io); break;
      case CI_TYPE_JPEG: result = jpeg_write(io, chan->req.height); break;
      case CI_TYPE_CAL: result = grp4_write(io); break;
      // The second argument, 0, 1 or 2, is all that tells the shared writer which of the three
      // type codes it serves.
      case CI_TYPE_RNL: result = gtx_write(io, 0); break;
      case CI_TYPE_GTX_G3: result = gtx_write(io, 1); break;
      case CI_TYPE_GTX_G4: result = gtx_write(io, 2); break;
      case CI_TYPE_RIF: result = rif_write(io); break;
      case CI_TYPE_CUT: result = cut_write(io); break;
      case CI_TYPE_PICT: result = pict_write(io); break;
      case CI_TYPE_IMG_GEM: result = imggem_write(io); break;
      case CI_TYPE_IMG_CC: result = imgcc_write(io); break;
      case CI_TYPE_IMG_CM: result = imgcm_write(io); break;
      case CI_TYPE_JEDMICS: result = jedmic_write(io); break;
      case CI_TYPE_IG4: result = ig4_write(io); break;
      case CI_TYPE_IGS: result = igs_write(io); break;
      case CI_TYPE_CIT: result = cit_write(io); break;
      case CI_TYPE_RLE: result = rle_write(io); break;
      case CI_TYPE_GR4: result = tif4_write(io); break;
      case CI_TYPE_TIFF_WW: result = wwtiff_write(io); break;
      case CI_TYPE_FAX: result = fax_write(io); break;
      case CI_TYPE_TIFF_FAX: result = faxtif_write(io); break;
      case CI_TYPE_TIFF:
      case CI_TYPE_TIFF_PRINT: result = tiff_write(io, chan->req.height); break;
      case CI_TYPE_HPGL_PLOTTER: result = hpgl_write(io); break;
      case CI_TYPE_PCL: result = pcl_write(io); break;
      case CI_TYPE_RTL: result = rtl_write(io, chan->req.height); break;
      case CI_TYPE_CALS_PLOT: result = calsplot_write(io, chan->req.height); break;
      case CI_TYPE_JDL: result = jdl_write(io); break;
      case CI_TYPE_ZMKP: result = zmkp_write(io); break;
      case CI_TYPE_ROT:
        if (ci_rotmem_flag == 1) {
          result = rotmem_write(io, chan->req.rotation, chan->req.height);
          // An image the strips cannot take goes to the file spool, from its
          // first line on.
          if (result == ci_err(CI_E_MEMORY) && chan->lines_done <= 0) {
            // Once a line is in the strips this way out is closed, because the file spool would
            // lack the earlier lines; the memory error is then returned. Clearing the flag sends
            // the following lines and a later read to the file spool. ci_copy_line sets it only
            // while no line is done, so it stays cleared after this line succeeds.
            rotmem_free();
            ci_rotmem_flag = 0;
            result = rotate_write(io, chan->req.rotation);
          }
        } else {
          result = rotate_write(io, chan->req.rotation);
        }
        break;
      case CI_TYPE_GRAPHTEC: result = graphtec_write(io, chan->req.height); break;
      case CI_TYPE_VERSATEC: result = versatec_write(io); break;
      case CI_TYPE_LTX: result = ltx_write(io, chan->req.width, chan->req.height); break;
      case CI_TYPE_CCRF: result = ccfr_write(io); break;
      case CI_TYPE_OCE: result = oce_write(io); break;
      case CI_TYPE_XEROX_XPRESS: result = xesxprss_write(io, chan->req.height); break;
      // The closing call, with length 0 and no buffer, gives 0 here. That is not counted as a
      // line, and ci_close returns it as success.
      case CI_TYPE_WINMAC:
        // Accepts every line and writes nothing.
        result = (io->line->length > 0 || io->line->buffer) ? 1 : 0;
        break;
      // Types without a writer, such as the transparent one, fail here at the first line, not at
      // ci_open.
      default: result = ci_err(CI_E_FORMAT); break;
    }
  }
  // Only a result above 0 counts as a line. A result of 0 leaves the count alone, and ci_write
  // reports it as not written.
  if (result > 0) {
    chan->lines_done += 1;
    // Other sinks may have no stream at all, since ci_open accepts a null one for them. Their
    // position stays at the 0 set by ci_open.
    if (chan->req.sink == CI_SINK_FILE && chan->stream) {
      const off_t position = ftello(chan->stream);
      if (position >= 0) chan->position = position;
    }
  }
  return result;
}
