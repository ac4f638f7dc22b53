#pragma once

// The colour profiles the pipeline works with, as Little CMS handles, and the
// bytes of the profiles an output carries.

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pictavo {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// A profile read from bytes; empty when they are no profile Little CMS can use.
Profile OpenProfile(std::span<const uint8_t> bytes);

// sRGB IEC 61966-2.1, and a greyscale profile with sRGB's tone curve: what
// converted colour and grey outputs are written in.
Profile SrgbProfile();
Profile GreySrgbProfile();
// Their bytes, made once: what a converted output carries.
const std::vector<uint8_t>& SrgbProfileBytes();
const std::vector<uint8_t>& GreySrgbProfileBytes();

// CIE Lab under D50, how Photoshop's Lab documents hold their values.
Profile LabD50Profile();

// The CMYK profile used for documents that embed none: a model of process
// inks on coated paper (press primaries mixed by Demichel weights with
// Yule-Nielsen spreading), sampled into a table.
Profile FallbackCmykProfile();

// True when converting from `profile` to sRGB leaves colours where they are
// (within one level), so that the document is already in sRGB.
bool IsSrgbLike(cmsHPROFILE profile);

}  // namespace pictavo
