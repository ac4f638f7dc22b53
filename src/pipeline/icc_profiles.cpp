/*
 * Builds and inspects the Little CMS profiles the pipeline converts with: sRGB, a grey profile on
 * sRGB's curve (both with cached saved bytes), D50 Lab, and a CMYK output profile made by sampling
 * a model of press inks into a table. The CMYK build runs a linear-light sRGB to Lab transform
 * inside a sampler callback that Little CMS calls once per grid point. IsSrgbLike judges a profile
 * by pushing test colours through it into sRGB.
 */
#include "pipeline/icc_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace pictavo {
namespace {

// Asks for the size first (null buffer), then fills a buffer of that size; a null profile or a
// failing call gives an empty vector.
std::vector<uint8_t> SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

void Describe(cmsHPROFILE profile, const wchar_t* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetWide(mlu, "en", "US", text);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

double SrgbToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Press primaries in sRGB (0..255): paper, the three inks, their overprints
// two by two and all three, indexed by the bits C = 1, M = 2, Y = 4.
constexpr std::array<std::array<double, 3>, 8> kPrimaries = {{
    {255, 255, 255},  // paper
    {0, 174, 239},    // cyan
    {236, 0, 140},    // magenta
    {46, 49, 146},    // cyan + magenta
    {255, 242, 0},    // yellow
    {0, 166, 81},     // cyan + yellow
    {237, 28, 36},    // magenta + yellow
    {54, 47, 45},     // all three
}};
// Black ink alone in sRGB 0..255; spread like the primaries, it scales the mixed colour channel by
// channel as K rises.
constexpr std::array<double, 3> kBlackInk = {35, 31, 32};
// Yule-Nielsen n: how much the dots' light spreads into the paper.
constexpr double kSpread = 2.0;

// Handed to SampleCmyk as its cargo; primaries and black hold linear light raised to 1/kSpread, so
// mixing happens in the spread domain.
struct Sampler {
  cmsHTRANSFORM to_lab;
  std::array<std::array<double, 3>, 8> primaries;  // linear light, spread
  std::array<double, 3> black;
};

// Coverage after a mid-tone dot gain of about 15 %, as on a press.
double Gain(double coverage) {
  // Leaves 0 and 1 as they are and peaks at the middle: 0.5 becomes 0.5 + 0.6 × 0.25 = 0.65.
  return coverage + 0.6 * coverage * (1 - coverage);
}

// Turns one 16-bit CMYK grid point into encoded Lab. C, M and Y weight the eight corners with
// Demichel products that sum to 1; c = 1, m = y = 0 puts all weight on corner 1, cyan. K scales
// each channel from 1 (k = 0) down to the black ink's value (k = 1), and raising to kSpread
// returns to linear light before the Lab transform. TRUE lets sampling go on.
cmsInt32Number SampleCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* s = static_cast<const Sampler*>(cargo);
  const double c = Gain(in[0] / 65535.0), m = Gain(in[1] / 65535.0), y = Gain(in[2] / 65535.0);
  const double k = Gain(in[3] / 65535.0);
  double rgb[3] = {0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    const double weight =
        ((corner & 1) ? c : 1 - c) * ((corner & 2) ? m : 1 - m) * ((corner & 4) ? y : 1 - y);
    for (int i = 0; i < 3; ++i) rgb[i] += weight * s->primaries[corner][i];
  }
  float linear[3];
  for (int i = 0; i < 3; ++i) {
    const double with_black = rgb[i] * (1 - k + k * s->black[i]);
    linear[i] = static_cast<float>(std::pow(with_black, kSpread));
  }
  cmsCIELab lab;
  cmsDoTransform(s->to_lab, linear, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return TRUE;
}

// Linear-light sRGB primaries, as the sampler mixes them.
Profile LinearSrgbProfile() {
  cmsCIExyY white;
  // 6504 K gives sRGB's D65 white; with gamma 1.0 the profile takes linear-light values, as the
  // sampler produces them.
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(linear);
  return profile;
}

}  // namespace

// Empty bytes give an empty Profile without calling Little CMS.
Profile OpenProfile(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  return Profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

Profile SrgbProfile() {
  return Profile(cmsCreate_sRGBProfile());
}

Profile GreySrgbProfile() {
  // sRGB's curve: a power of 2.4 with a linear toe.
  const cmsFloat64Number params[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  // Type 4 with these values is SrgbToLinear's curve: (aX + b)^2.4 from X = 0.04045 up, X / 12.92
  // below it; the white point is D50.
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
  Profile profile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  if (profile) Describe(profile.get(), L"Grey with the sRGB curve");
  return profile;
}

const std::vector<uint8_t>& SrgbProfileBytes() {
  // Built on the first call and kept for the whole run; the temporary profile is closed once its
  // bytes are saved.
  static const std::vector<uint8_t> bytes = SaveProfile(SrgbProfile().get());
  return bytes;
}

const std::vector<uint8_t>& GreySrgbProfileBytes() {
  static const std::vector<uint8_t> bytes = SaveProfile(GreySrgbProfile().get());
  return bytes;
}

Profile LabD50Profile() {
  return Profile(cmsCreateLab4Profile(nullptr));
}

Profile FallbackCmykProfile() {
  Profile linear = LinearSrgbProfile();
  Profile lab = LabD50Profile();
  Transform to_lab(cmsCreateTransform(linear.get(), TYPE_RGB_FLT, lab.get(), TYPE_Lab_DBL,
                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  if (!to_lab) return nullptr;
  Sampler sampler{to_lab.get(), {}, {}};
  // An sRGB 0..255 value as linear light raised to 1/kSpread; 255 gives 1 and 0 gives 0.
  auto spread = [](double v255) { return std::pow(SrgbToLinear(v255 / 255.0), 1 / kSpread); };
  for (size_t p = 0; p < kPrimaries.size(); ++p)
    for (int i = 0; i < 3; ++i) sampler.primaries[p][i] = spread(kPrimaries[p][i]);
  for (int i = 0; i < 3; ++i) sampler.black[i] = spread(kBlackInk[i]);

  Profile profile(cmsCreateProfilePlaceholder(nullptr));
  if (!profile) return nullptr;
  cmsHPROFILE p = profile.get();
  cmsSetProfileVersion(p, 4.3);
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  Describe(p, L"Pictavo coated press CMYK");
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());

  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
  // Four inputs, three outputs and 9 points per input: 9^4 = 6561 grid points, each filled by
  // SampleCmyk.
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  // The table between identity curves: the stored form wants curves on both
  // sides of it.
  const bool built =
      a2b && table && cmsStageSampleCLut16bit(table, SampleCmyk, &sampler, 0) &&
      cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr)) &&
      cmsPipelineInsertStage(a2b, cmsAT_END, table) &&
      cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  if (!built && table) cmsStageFree(table);
  // One device-to-Lab table serves as both AToB0 and AToB1, so perceptual and relative
  // colorimetric conversions read the same model.
  const bool written =
      built && cmsWriteTag(p, cmsSigAToB0Tag, a2b) && cmsWriteTag(p, cmsSigAToB1Tag, a2b);
  if (a2b) cmsPipelineFree(a2b);
  return written ? std::move(profile) : nullptr;
}

bool IsSrgbLike(cmsHPROFILE profile) {
  if (!profile || cmsGetColorSpace(profile) != cmsSigRgbData) return false;
  Profile srgb = SrgbProfile();
  Transform to_srgb(cmsCreateTransform(profile, TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  if (!to_srgb) return false;
  // The corners of the cube and a few inner points.
  const uint8_t levels[] = {0, 64, 128, 192, 255};
  for (uint8_t r : levels)
    for (uint8_t g : levels)
      for (uint8_t b : levels) {
        const uint8_t in[3] = {r, g, b};
        uint8_t out[3];
        cmsDoTransform(to_srgb.get(), in, out, 1);
        for (int i = 0; i < 3; ++i)
          if (std::abs(int{in[i]} - int{out[i]}) > 1) return false;
      }
  return true;
}

}  // namespace pictavo
