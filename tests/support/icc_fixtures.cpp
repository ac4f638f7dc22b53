/*
 * Makes ICC profiles with Little CMS and returns them serialised, and converts single colours
 * through given profile bytes into rounded 8-bit sRGB. Every profile builder ends in Save. Each
 * conversion goes through Through, which opens the profile bytes afresh on every call.
 * SimpleCmykProfile fills its colour table by sampling NaiveCmyk, which is passed an sRGB-to-Lab
 * transform as its cargo.
 */
#include "support/icc_fixtures.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace pictavo::test_support {
namespace {

std::vector<uint8_t> Save(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // The first call, with a null buffer, only reports the size; the second fills the vector. Save
  // also closes the profile, so callers must not use the handle afterwards.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

cmsInt32Number NaiveCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  auto to_lab = static_cast<cmsHTRANSFORM>(cargo);
  const double k = in[3] / 65535.0;
  float rgb[3];
  // Each ink removes its own channel, and black scales all three. For example, inputs 65535, 0, 0,
  // 0 give k 0 and rgb 0, 1, 1.
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>((1 - in[i] / 65535.0) * (1 - k));
  cmsCIELab lab;
  cmsDoTransform(to_lab, rgb, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

std::array<int, 3> Through(const std::vector<uint8_t>& profile, cmsUInt32Number format,
                           const void* in) {
  cmsHPROFILE source =
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t = cmsCreateTransform(source, format, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
  double out[3] = {-1, -1, -1};
  // If the profile bytes cannot be opened or the transform cannot be made, out stays at -1, and
  // every channel clamps to 0 below.
  if (t) cmsDoTransform(t, in, out, 1);
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  if (source) cmsCloseProfile(source);
  std::array<int, 3> rgb;
  for (int i = 0; i < 3; ++i)
    rgb[i] = static_cast<int>(std::lround(std::clamp(out[i], 0.0, 1.0) * 255));
  return rgb;
}

std::vector<uint8_t> RgbProfile(const cmsCIExyYTRIPLE& primaries, double gamma) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  return Save(profile);
}

}  // namespace

std::vector<uint8_t> SimpleCmykProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM to_lab = cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
  // The grid has 9 points per ink over 4 inputs, so 9^4 = 6561 nodes. Each node is filled by
  // NaiveCmyk and holds 3 Lab outputs. The stages inserted around the table are identity curves.
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(table, NaiveCmyk, to_lab, 0);
  cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(a2b, cmsAT_END, table);
  cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(profile, cmsSigAToB0Tag, a2b);
  cmsPipelineFree(a2b);
  cmsDeleteTransform(to_lab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return Save(profile);
}

std::vector<uint8_t> AdobeRgbProfile() {
  return RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, 2.19921875);
}

std::vector<uint8_t> LinearRgbProfile() {
  return RgbProfile({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, 1.0);
}

std::vector<uint8_t> LinearGreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return Save(profile);
}

std::array<int, 3> CmykToSrgb8(const std::vector<uint8_t>& profile, std::array<uint8_t, 4> ink) {
  return Through(profile, TYPE_CMYK_8, ink.data());
}

std::array<int, 3> CmykToSrgb16(const std::vector<uint8_t>& profile, std::array<uint16_t, 4> ink) {
  return Through(profile, TYPE_CMYK_16, ink.data());
}

std::array<int, 3> RgbToSrgb8(const std::vector<uint8_t>& profile, std::array<uint8_t, 3> rgb) {
  return Through(profile, TYPE_RGB_8, rgb.data());
}

}  // namespace pictavo::test_support
