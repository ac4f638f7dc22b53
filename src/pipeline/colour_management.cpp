/*
 * Converts a loaded document's pixels into sRGB, or into grey with sRGB's curve, through Little
 * CMS, picking each pixel layout from the FreeImage type and depth. ManageColour dispatches on the
 * colour mode: CMYK and Lab documents go to sRGB, and RGB or grey documents with a readable
 * profile either keep it or pass through ToSrgb. ConvertLinearToSrgb takes the floating-point
 * images ManageColour lets through and brings them to 8 bits. Pixel conversions share
 * TransformInto, while indexed colour images have only their palette transformed; each path that
 * converts records the output profile in the ColourOutcome.
 */
#include "pipeline/colour_management.h"

#include "pipeline/icc_profiles.h"

namespace pictavo {
namespace {

constexpr cmsUInt32Number kIntent = INTENT_PERCEPTUAL;
// Copying alpha lets formats with an extra channel carry it through unchanged.
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA;

// How Little CMS reads a FreeImage bitmap of the given kind: 8-bit RGB is
// stored blue first; 16-bit and float colour red first.
cmsUInt32Number RgbFormat(FREE_IMAGE_TYPE type, unsigned bpp) {
  switch (type) {
    case FIT_BITMAP:
      // Other bitmap depths (1, 4 or 8 bits) have no layout here; ToSrgb takes 0 as a reason to
      // leave the image alone.
      return bpp == 32 ? TYPE_BGRA_8 : bpp == 24 ? TYPE_BGR_8 : 0;
    case FIT_RGB16:
      return TYPE_RGB_16;
    case FIT_RGBA16:
      return TYPE_RGBA_16;
    case FIT_RGBF:
      return TYPE_RGB_FLT;
    case FIT_RGBAF:
      return TYPE_RGBA_FLT;
    default:
      return 0;
  }
}

// ToSrgb calls this only after IsGrey, whose three types all map to a layout, so 0 is not returned
// there.
cmsUInt32Number GreyFormat(FREE_IMAGE_TYPE type) {
  switch (type) {
    case FIT_BITMAP:
      return TYPE_GRAY_8;
    case FIT_UINT16:
      return TYPE_GRAY_16;
    case FIT_FLOAT:
      return TYPE_GRAY_FLT;
    default:
      return 0;
  }
}

// An 8-bit bitmap counts as grey only when FreeImage calls its palette FIC_MINISBLACK; other 8-bit
// palettes take the colour path.
bool IsGrey(FIBITMAP* dib) {
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  return type == FIT_UINT16 || type == FIT_FLOAT ||
         (type == FIT_BITMAP && FreeImage_GetBPP(dib) == 8 &&
          FreeImage_GetColorType(dib) == FIC_MINISBLACK);
}

// Runs `transform` over every row of `from` into `to` (same size).
void TransformRows(cmsHTRANSFORM transform, FIBITMAP* from, FIBITMAP* to) {
  const unsigned width = FreeImage_GetWidth(from);
  // The count passed is in pixels, so row padding in the pitch is never touched.
  for (unsigned y = 0; y < FreeImage_GetHeight(from); ++y)
    cmsDoTransform(transform, FreeImage_GetScanLine(from, y), FreeImage_GetScanLine(to, y), width);
}

// A new bitmap of `type`/`bpp` holding `image` transformed from `source`
// (read as `in`) to `target` (written as `out`); the resolution comes along.
Bitmap TransformInto(Bitmap image, cmsHPROFILE source, cmsUInt32Number in, cmsHPROFILE target,
                     cmsUInt32Number out, FREE_IMAGE_TYPE type, unsigned bpp) {
  Transform transform(cmsCreateTransform(source, in, target, out, kIntent, kFlags));
  // A profile that does not fit the formats gives no transform; the empty bitmap counts as the
  // image lost.
  if (!transform) return Bitmap();
  FIBITMAP* dib = image.get();
  Bitmap result(FreeImage_AllocateT(type, static_cast<int>(FreeImage_GetWidth(dib)),
                                    static_cast<int>(FreeImage_GetHeight(dib)),
                                    static_cast<int>(bpp)));
  if (!result) return result;
  // The 8-bit grey results get a ramp palette so that index i shows grey level i.
  if (bpp == 8 && type == FIT_BITMAP) {
    RGBQUAD* palette = FreeImage_GetPalette(result.get());
    for (int i = 0; i < 256; ++i)
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  TransformRows(transform.get(), dib, result.get());
  // Only the resolution comes across; outcome.profile describes the new colours.
  FreeImage_SetDotsPerMeterX(result.get(), FreeImage_GetDotsPerMeterX(dib));
  FreeImage_SetDotsPerMeterY(result.get(), FreeImage_GetDotsPerMeterY(dib));
  return result;
}

// Ink amounts (C, M, Y, K; 0 = no ink) to sRGB.
Bitmap CmykToSrgb(Bitmap image, std::span<const uint8_t> embedded, ColourOutcome& outcome) {
  Profile source = OpenProfile(embedded);
  // A profile of another colour space cannot read ink amounts, so the fallback press profile
  // replaces it.
  if (source && cmsGetColorSpace(source.get()) != cmsSigCmykData) source.reset();
  if (!source) {
    outcome.note = "the document has no CMYK profile; the built-in press profile was used";
    source = FallbackCmykProfile();
  }
  Profile srgb = SrgbProfile();
  outcome.profile = SrgbProfileBytes();
  // Four 16-bit inks come in as FIT_RGBA16 (64 bits) and leave as 48-bit RGB; 8-bit inks leave as
  // 24-bit BGR.
  const bool deep = FreeImage_GetImageType(image.get()) == FIT_RGBA16;
  return deep ? TransformInto(std::move(image), source.get(), TYPE_CMYK_16, srgb.get(), TYPE_RGB_16,
                              FIT_RGB16, 48)
              : TransformInto(std::move(image), source.get(), TYPE_CMYK_8, srgb.get(), TYPE_BGR_8,
                              FIT_BITMAP, 24);
}

// Lab D50 (L, a, b and perhaps alpha, in that order) to sRGB.
Bitmap LabToSrgb(Bitmap image, ColourOutcome& outcome) {
  Profile lab = LabD50Profile();
  Profile srgb = SrgbProfile();
  outcome.profile = SrgbProfileBytes();
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
  // A fourth channel means alpha: 64 bits for 16-bit or 32 for 8-bit, marked as an extra channel
  // so kFlags copies it.
  const bool alpha = type == FIT_RGBA16 || FreeImage_GetBPP(image.get()) == 32;
  if (type == FIT_RGB16 || type == FIT_RGBA16) {
    const cmsUInt32Number in = alpha ? (TYPE_Lab_16 | EXTRA_SH(1)) : TYPE_Lab_16;
    return TransformInto(std::move(image), lab.get(), in, srgb.get(),
                         alpha ? TYPE_RGBA_16 : TYPE_RGB_16, type, alpha ? 64 : 48);
  }
  // Floating-point Lab has no layout here and gives an empty bitmap.
  if (type != FIT_BITMAP) return Bitmap();
  const cmsUInt32Number in = alpha ? (TYPE_Lab_8 | EXTRA_SH(1)) : TYPE_Lab_8;
  return TransformInto(std::move(image), lab.get(), in, srgb.get(),
                       alpha ? TYPE_BGRA_8 : TYPE_BGR_8, FIT_BITMAP, alpha ? 32 : 24);
}

// The palette of an indexed image through the transform, in place.
void TransformPalette(FIBITMAP* dib, cmsHPROFILE source, cmsHPROFILE target) {
  Transform transform(
      cmsCreateTransform(source, TYPE_BGRA_8, target, TYPE_BGRA_8, kIntent, kFlags));
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  // Without a transform or palette the colours stay as they were, with no failure reported.
  if (transform && palette)
    cmsDoTransform(transform.get(), palette, palette, FreeImage_GetColorsUsed(dib));
}

// An RGB or grey image whose profile is not sRGB, converted into sRGB (grey:
// into grey with sRGB's curve) in its own depth.
Bitmap ToSrgb(Bitmap image, cmsHPROFILE source, ColourOutcome& outcome) {
  FIBITMAP* dib = image.get();
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
  const unsigned bpp = FreeImage_GetBPP(dib);
  if (IsGrey(dib)) {
    // A grey image with a non-grey profile is returned unchanged and outcome.profile stays empty.
    if (cmsGetColorSpace(source) != cmsSigGrayData) return image;
    Profile grey = GreySrgbProfile();
    outcome.profile = GreySrgbProfileBytes();
    const cmsUInt32Number format = GreyFormat(type);
    return TransformInto(std::move(image), source, format, grey.get(), format, type, bpp);
  }
  // A colour image with a non-RGB profile is left unchanged; an sRGB-like one is also unchanged
  // but is then labelled with sRGB's bytes.
  if (cmsGetColorSpace(source) != cmsSigRgbData || IsSrgbLike(source)) {
    if (cmsGetColorSpace(source) == cmsSigRgbData) outcome.profile = SrgbProfileBytes();
    return image;
  }
  Profile srgb = SrgbProfile();
  outcome.profile = SrgbProfileBytes();
  outcome.note = "the document's colours were converted from its profile to sRGB";
  // Indexed colour: the pixel indices stay and only the palette changes.
  if (type == FIT_BITMAP && bpp == 8) {
    TransformPalette(dib, source, srgb.get());
    return image;
  }
  const cmsUInt32Number format = RgbFormat(type, bpp);
  if (format == 0) return image;
  return TransformInto(std::move(image), source, format, srgb.get(), format, type, bpp);
}

}  // namespace

int ManagedLoadFlags(PsdColourMode mode, ColourManagement management) {
  // Both kEmbed and kSrgb ask for the raw CMYK or Lab data; only kOff lets FreeImage convert it.
  if (management == ColourManagement::kOff) return 0;
  if (mode == PsdColourMode::kCmyk) return PSD_CMYK;
  if (mode == PsdColourMode::kLab) return PSD_LAB;
  return 0;
}

Bitmap ManageColour(Bitmap image, PsdColourMode mode, std::span<const uint8_t> embedded,
                    ColourManagement management, ColourOutcome& outcome) {
  // Cleared first so a previous document's profile or note never carries over.
  outcome = {};
  if (!image) return image;
  if (management == ColourManagement::kOff) {
    // Dropping the embedded profile keeps formula-converted pixels from being labelled with it.
    FreeImage_DestroyICCProfile(image.get());
    return image;
  }
  if (mode == PsdColourMode::kCmyk) return CmykToSrgb(std::move(image), embedded, outcome);
  if (mode == PsdColourMode::kLab) return LabToSrgb(std::move(image), outcome);

  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
  const bool floating = type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF;
  Profile source = OpenProfile(embedded);
  // Floats are left for ConvertLinearToSrgb; without a readable profile the outcome stays empty.
  if (!source || floating) return image;
  if (management == ColourManagement::kEmbed) {
    // The embedded bytes go out exactly as the document held them.
    outcome.profile.assign(embedded.begin(), embedded.end());
    return image;
  }
  return ToSrgb(std::move(image), source.get(), outcome);
}

Bitmap ConvertLinearToSrgb(Bitmap image, std::span<const uint8_t> embedded,
                           ColourManagement management, ColourOutcome& outcome) {
  if (!image || management == ColourManagement::kOff) return image;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
  Profile source = OpenProfile(embedded);
  if (!source) return image;
  const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
  if (type == FIT_FLOAT && space == cmsSigGrayData) {
    Profile grey = GreySrgbProfile();
    outcome.profile = GreySrgbProfileBytes();
    // Linear float grey becomes 8-bit grey with sRGB's curve, using the ramp palette from
    // TransformInto.
    return TransformInto(std::move(image), source.get(), TYPE_GRAY_FLT, grey.get(), TYPE_GRAY_8,
                         FIT_BITMAP, 8);
  }
  if ((type == FIT_RGBF || type == FIT_RGBAF) && space == cmsSigRgbData) {
    Profile srgb = SrgbProfile();
    outcome.profile = SrgbProfileBytes();
    const bool alpha = type == FIT_RGBAF;
    // The output is 8 bits per channel in FreeImage's BGR order, with alpha kept for FIT_RGBAF.
    return TransformInto(std::move(image), source.get(), alpha ? TYPE_RGBA_FLT : TYPE_RGB_FLT,
                         srgb.get(), alpha ? TYPE_BGRA_8 : TYPE_BGR_8, FIT_BITMAP, alpha ? 32 : 24);
  }
  // Any other pairing returns the image unchanged, and outcome is not reset here, unlike in
  // ManageColour.
  return image;
}

}  // namespace pictavo
