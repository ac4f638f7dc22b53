/*
 * Flattens a Photoshop document's layers into one image when the document lacks a merged image.
 * RenderFromLayers reads the layer section and hands it to a Compositor, whose Run keeps a fixed
 * order: refuse unsupported modes and depths, plan the drawing steps, compare the memory estimate
 * with the budget, draw every step onto a float canvas, then turn the canvas into a FreeImage
 * bitmap matted with white. Plan must come before BytesNeeded, which sums over the steps it
 * builds. A refusal returns an empty Bitmap with a sentence in `failure`.
 */
#include "pipeline/layer_composite.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "formats/psd_layers.h"

namespace pictavo {
namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr const char* kNoMerged = "the document has no merged image and ";

// Rounds up to whole megabytes: 1 byte shows as 1 MB, 1048577 bytes as 2.
std::string Megabytes(uint64_t bytes) {
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte);
}

// A four-character key as it can be shown in a message.
std::string Quoted(const std::string& key) {
  // Bytes outside printable ASCII become '?'; where char is signed, bytes from 0x80 up are
  // negative and caught by the first test.
  std::string shown = key;
  for (char& c : shown)
    if (c < 0x20 || c > 0x7E) c = '?';
  return "'" + shown + "'";
}

// Numbers layers from 1 for messages.
std::string Layer(size_t index) {
  return "layer " + std::to_string(index + 1);
}

std::string ModeName(uint16_t mode) {
  switch (static_cast<PsdColourMode>(mode)) {
    case PsdColourMode::kBitmap:
      return "bitmap";
    case PsdColourMode::kGreyscale:
      return "greyscale";
    case PsdColourMode::kIndexed:
      return "indexed";
    case PsdColourMode::kRgb:
      return "RGB";
    case PsdColourMode::kCmyk:
      return "CMYK";
    case PsdColourMode::kMultichannel:
      return "multichannel";
    case PsdColourMode::kDuotone:
      return "duotone";
    case PsdColourMode::kLab:
      return "Lab";
  }
  return "unknown";
}

// Colour channels drawn per pixel; 0 marks a mode that Run refuses.
uint32_t ColourChannels(uint16_t mode) {
  switch (static_cast<PsdColourMode>(mode)) {
    case PsdColourMode::kGreyscale:
      return 1;
    case PsdColourMode::kRgb:
      return 3;
    case PsdColourMode::kCmyk:
      return 4;
    default:
      return 0;
  }
}

// A rectangle of document pixels, right and bottom exclusive.
struct Region {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  // Width, Height and Area are 0 for an empty region, so a reversed rectangle never underflows
  // into a huge size.
  bool Empty() const { return right <= left || bottom <= top; }
  uint64_t Width() const { return Empty() ? 0 : uint64_t(right - left); }
  uint64_t Height() const { return Empty() ? 0 : uint64_t(bottom - top); }
  uint64_t Area() const { return Width() * Height(); }
  bool Contains(int64_t x, int64_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

Region Of(const PsdRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// The overlap can come out empty (right <= left); callers test for that before use.
Region Intersect(const Region& a, const Region& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The mask a layer is drawn through: the pixel mask beside a vector mask
// (channel -3) when there is one, else the user mask (channel -2).
struct MaskChoice {
  const PsdLayerMask* mask = nullptr;
  const PsdChannel* channel = nullptr;
};

MaskChoice ChooseMask(const PsdLayer& layer) {
  // The real user mask is taken only when its channel exists; the user mask is taken even without
  // one, which CheckLayer refuses when its rect is not empty.
  if (layer.real_mask.present && layer.Channel(kPsdRealUserMaskChannel))
    return {&layer.real_mask, layer.Channel(kPsdRealUserMaskChannel)};
  if (layer.mask.present) return {&layer.mask, layer.Channel(kPsdUserMaskChannel)};
  return {};
}

bool MaskApplies(const MaskChoice& m) {
  return m.mask != nullptr && !m.mask->Disabled();
}

// A base layer and the visible layers clipped to it, drawn as one.
struct Step {
  size_t base = 0;
  // Indices in rising order, bottom to top, which is the order Draw lays them down.
  std::vector<size_t> clipped;
};

// A layer's colours and coverage over a region, colours in stored units.
struct Pixels {
  Region region;
  std::vector<float> colour;  // `colours` values per pixel
  std::vector<float> alpha;   // 0..1: transparency times mask
};

class Compositor {
 public:
  // The canvas covers the whole document from (0, 0); max_ is 255 for any depth but 16, and Run
  // refuses depths other than 8 and 16 before max_ is used.
  Compositor(const PsdSource& source, const PsdLayers& section, uint64_t budget)
      : source_(source),
        section_(section),
        budget_(budget),
        layers_(section.layers),
        colours_(ColourChannels(section.header.mode)),
        depth_(section.header.depth),
        max_(depth_ == 16 ? 65535.0f : 255.0f),
        canvas_region_{0, 0, section.header.width, section.header.height} {}

  Bitmap Run(std::string& failure) {
    const PsdHeader& h = section_.header;
    if (colours_ == 0 || (depth_ != 8 && depth_ != 16)) {
      failure = std::string(kNoMerged) + "its layers cannot be composited in " + ModeName(h.mode) +
                " at " + std::to_string(depth_) +
                " bits (only RGB, greyscale and CMYK at 8 or 16 bits)";
      return Bitmap();
    }
    if (layers_.empty()) {
      failure = std::string(kNoMerged) + "no layers";
      return Bitmap();
    }
    if (std::string why = Plan(); !why.empty()) {
      failure = kNoMerged + why;
      return Bitmap();
    }
    if (const uint64_t need = BytesNeeded(); need > budget_) {
      failure = std::string(kNoMerged) + "compositing its layers needs " + Megabytes(need) +
                " MB, more than the limit of " + Megabytes(budget_) + " MB";
      return Bitmap();
    }
    // All zeros: every pixel starts fully transparent.
    canvas_.assign(canvas_region_.Area() * (colours_ + 1), 0.0f);
    for (const Step& step : steps_) {
      if (std::string why = Draw(step); !why.empty()) {
        failure = why;
        return Bitmap();
      }
    }
    Bitmap image = Output();
    if (!image) failure = "FreeImage could not allocate the composited image";
    return image;
  }

 private:
  // Which layers are drawn, in which clipping groups; refuses a visible
  // layer or group the compositor cannot honour.
  std::string Plan() {
    const size_t n = layers_.size();
    // Visibility through the enclosing groups: from the top, a group record
    // opens a group and its bounding divider closes it.
    std::vector<bool> shown(n, false);
    std::vector<bool> open;  // visibility of each open group
    size_t hidden_groups = 0;
    // Layer 0 is the bottom, so this pass walks down from the top. A visible layer inside a hidden
    // group gets shown = false, since hidden_groups stays above 0 until that group's divider.
    for (size_t i = n; i-- > 0;) {
      const PsdLayer& layer = layers_[i];
      if (layer.group == PsdGroupMark::kBoundingDivider) {
        if (open.empty()) return Layer(i) + " ends a group that never began";
        if (!open.back()) --hidden_groups;
        open.pop_back();
        continue;
      }
      // A group record's flag covers its enclosing groups and itself, not the groups it opens.
      shown[i] = hidden_groups == 0 && !layer.Hidden();
      if (layer.IsGroupRecord()) {
        open.push_back(!layer.Hidden());
        if (layer.Hidden()) ++hidden_groups;
      }
    }
    if (!open.empty()) return "a group of its layers never ends";

    enum class Below { kNothing, kPixels, kGroup };
    Below below = Below::kNothing;
    bool base_drawn = false;
    size_t group_below = 0;
    // Bottom to top, tracking what a clipped layer would clip to: a divider (the bottom end of a
    // group's contents) leaves nothing below, a group record leaves the group, any other layer
    // leaves pixels.
    for (size_t i = 0; i < n; ++i) {
      const PsdLayer& layer = layers_[i];
      if (layer.group == PsdGroupMark::kBoundingDivider) {
        below = Below::kNothing;
        continue;
      }
      if (layer.IsGroupRecord()) {
        if (shown[i])
          if (std::string why = CheckGroup(i); !why.empty()) return why;
        below = Below::kGroup;
        group_below = i;
        continue;
      }
      if (layer.clipping != 0 && below == Below::kGroup) {
        // Refused only when both the layer and the group are shown; otherwise the clipped layer is
        // left out.
        if (shown[i] && shown[group_below]) return Layer(i) + " is clipped to a group";
        continue;
      }
      if (layer.clipping != 0 && below == Below::kPixels) {
        // Skipped when its base is not drawn or it is hidden itself; base_drawn true means the
        // last step belongs to this base, so back() exists.
        if (!base_drawn || !shown[i]) continue;
        if (std::string why = CheckLayer(i); !why.empty()) return why;
        steps_.back().clipped.push_back(i);
        continue;
      }
      // A base layer; clipping with nothing below is drawn unclipped, as
      // Photoshop shows it.
      below = Below::kPixels;
      base_drawn = shown[i];
      if (!base_drawn) continue;
      if (std::string why = CheckLayer(i); !why.empty()) return why;
      steps_.push_back({i, {}});
    }
    return {};
  }

  std::string CheckLayer(size_t i) const {
    const PsdLayer& layer = layers_[i];
    // The first matching refusal is reported. A smart object passes with stored pixels, and a
    // layer with an empty rect may lack colour channels, as it is never loaded.
    if (!layer.adjustment_key.empty())
      return Layer(i) + " is an adjustment or fill layer (" + Quoted(layer.adjustment_key) + ")";
    bool has_colours = true;
    for (uint32_t k = 0; k < colours_; ++k)
      if (!layer.Channel(static_cast<int16_t>(k))) has_colours = false;
    if (!layer.smart_object_key.empty() && (layer.rect.Empty() || !has_colours))
      return Layer(i) + " is a smart object without stored pixels (" +
             Quoted(layer.smart_object_key) + ")";
    if (layer.blend_key != "norm") return Layer(i) + " uses blend mode " + Quoted(layer.blend_key);
    if (!layer.effects_key.empty())
      return Layer(i) + " has layer effects (" + Quoted(layer.effects_key) + ")";
    if (layer.vector_mask) return Layer(i) + " has a vector mask";
    if (!layer.default_blending_ranges) return Layer(i) + " uses blending ranges (Blend If)";
    if (layer.knockout) return Layer(i) + " uses knockout";
    if (layer.artboard) return Layer(i) + " is an artboard";
    const MaskChoice mask = ChooseMask(layer);
    if (MaskApplies(mask) && mask.mask->feather != 0)
      return Layer(i) + " has a feathered layer mask";
    if (MaskApplies(mask) && !mask.channel && !mask.mask->rect.Empty())
      return Layer(i) + " has a layer mask without pixels";
    if (!layer.rect.Empty() && !has_colours) return Layer(i) + " lacks some of its colour channels";
    return {};
  }

  std::string CheckGroup(size_t i) const {
    const PsdLayer& group = layers_[i];
    const std::string& blend =
        group.group_blend_key.empty() ? group.blend_key : group.group_blend_key;
    if (group.artboard) return Layer(i) + " is an artboard";
    if (blend != "pass" && blend != "norm")
      return Layer(i) + " is a group with blend mode " + Quoted(blend);
    if (group.opacity != 255)
      return Layer(i) + " is a group with an opacity of " +
             std::to_string((group.opacity * 100 + 127) / 255) + " %";
    if (MaskApplies(ChooseMask(group))) return Layer(i) + " is a group with a layer mask";
    if (group.vector_mask) return Layer(i) + " is a group with a vector mask";
    if (!group.effects_key.empty())
      return Layer(i) + " is a group with layer effects (" + Quoted(group.effects_key) + ")";
    if (!group.default_blending_ranges) return Layer(i) + " is a group with blending ranges";
    if (group.knockout) return Layer(i) + " is a group with knockout";
    if (group.clipping != 0) return Layer(i) + " is a group clipped to the layer below";
    return {};
  }

  // The layer's rect cut to the canvas; empty when the layer lies wholly off it.
  Region Visible(size_t i) const { return Intersect(Of(layers_[i].rect), canvas_region_); }

  // The largest channel buffer a layer decodes (its own or its mask's).
  uint64_t DecodeBytes(size_t i) const {
    const PsdLayer& layer = layers_[i];
    uint64_t most = 0;
    // Transparency and mask channels count too, as raw_ holds one channel of any kind at a time.
    for (const PsdChannel& c : layer.channels) most = std::max(most, PsdChannelBytes(c, depth_));
    return most;
  }

  uint64_t OutputBytes() const {
    const uint64_t bits = colours_ == 1 ? depth_ : 4 * uint64_t{depth_};
    // Rows padded to four bytes: 3 pixels of 8-bit RGBA are 96 bits, (96 + 31) / 32 × 4 = 12
    // bytes.
    return (canvas_region_.Width() * bits + 31) / 32 * 4 * canvas_region_.Height();
  }

  // Canvas and output, plus the most any one clipping group holds at once.
  uint64_t BytesNeeded() const {
    // colours_ + 1 floats a pixel. A plain step needs a decode buffer and the base's Pixels; a
    // clipping group adds the copied backdrop, 4 bytes of shape a pixel and the largest clipped
    // layer's Pixels. RGB gives 16 bytes a pixel, so a 1000 × 1000 canvas alone counts 16 000 000
    // bytes.
    const uint64_t pixel = 4 * (uint64_t{colours_} + 1);
    uint64_t step_most = 0;
    for (const Step& step : steps_) {
      const Region r = Visible(step.base);
      if (r.Empty()) continue;
      uint64_t decode = DecodeBytes(step.base);
      uint64_t clipped_most = 0;
      for (size_t c : step.clipped) {
        const Region v = Intersect(Visible(c), r);
        if (v.Empty()) continue;
        decode = std::max(decode, DecodeBytes(c));
        clipped_most = std::max(clipped_most, v.Area() * pixel);
      }
      uint64_t need = decode + r.Area() * pixel;
      if (!step.clipped.empty()) need += r.Area() * (pixel + 4) + clipped_most;
      step_most = std::max(step_most, need);
    }
    return canvas_region_.Area() * pixel + OutputBytes() + step_most;
  }

  // Decodes one channel at its declared size into `raw_`.
  std::string Decode(const PsdChannel& c) {
    // raw_ is shared by every channel, so callers copy samples out before decoding the next one.
    raw_.resize(PsdChannelBytes(c, depth_));
    return DecodePsdChannel(source_, section_, c, raw_);
  }

  // The sample of `raw_` at (x, y) of a channel `width` wide, 0..1.
  float Sample(uint64_t width, uint64_t x, uint64_t y) const {
    if (depth_ == 8) return raw_[y * width + x] / max_;
    // 16-bit samples take two bytes, high byte first.
    const uint64_t at = 2 * (y * width + x);
    return static_cast<float>(raw_[at] << 8 | raw_[at + 1]) / max_;
  }

  // A layer's colours (stored units) and coverage (transparency times mask)
  // over `v`, part of its rect.
  std::string Load(size_t i, const Region& v, Pixels& out) {
    const PsdLayer& layer = layers_[i];
    const Region rect = Of(layer.rect);
    // Colour and transparency channels are as wide as the layer's rect, so offsets are taken from
    // its left and top edges.
    const uint64_t width = rect.Width();
    out.region = v;
    out.colour.assign(v.Area() * colours_, 0.0f);
    // Coverage starts at 1, so a layer with no transparency channel is opaque before its mask.
    out.alpha.assign(v.Area(), 1.0f);
    for (uint32_t k = 0; k < colours_; ++k) {
      if (std::string why = Decode(*layer.Channel(static_cast<int16_t>(k))); !why.empty())
        return why;
      size_t p = 0;
      for (int64_t y = v.top; y < v.bottom; ++y)
        for (int64_t x = v.left; x < v.right; ++x, ++p)
          out.colour[p * colours_ + k] = Sample(width, x - rect.left, y - rect.top) * max_;
    }
    if (const PsdChannel* t = layer.Channel(kPsdTransparencyChannel)) {
      if (std::string why = Decode(*t); !why.empty()) return why;
      size_t p = 0;
      for (int64_t y = v.top; y < v.bottom; ++y)
        for (int64_t x = v.left; x < v.right; ++x, ++p)
          out.alpha[p] = Sample(width, x - rect.left, y - rect.top);
    }
    const MaskChoice mask = ChooseMask(layer);
    if (!MaskApplies(mask)) return {};
    const Region m = Of(mask.mask->rect);
    // With an empty mask rect no channel is decoded and every pixel takes the default colour.
    if (!m.Empty()) {
      if (std::string why = Decode(*mask.channel); !why.empty()) return why;
    }
    const float outside = mask.mask->default_colour / 255.0f;
    const float density = mask.mask->density / 255.0f;
    size_t p = 0;
    for (int64_t y = v.top; y < v.bottom; ++y) {
      for (int64_t x = v.left; x < v.right; ++x, ++p) {
        const float value = m.Contains(x, y) ? Sample(m.Width(), x - m.left, y - m.top) : outside;
        // Density scales the mask's effect: at 255 a mask value of 0 clears the pixel, at 0 the
        // mask changes nothing.
        out.alpha[p] *= 1.0f - density * (1.0f - value);
      }
    }
    return {};
  }

  // Normal blending of `px` over `target` (premultiplied colours, then
  // alpha, per pixel; it covers `area`), each pixel at its coverage times
  // `scale`, or at `scale` alone when `uniform`.
  void Over(std::vector<float>& target, const Region& area, const Pixels& px, float scale,
            bool uniform = false) const {
    const uint32_t n = colours_ + 1;
    size_t p = 0;
    for (int64_t y = px.region.top; y < px.region.bottom; ++y) {
      // px.region has to lie inside `area`; each row starts at its offset within the target.
      float* t = target.data() + ((y - area.top) * area.Width() + (px.region.left - area.left)) * n;
      for (int64_t x = px.region.left; x < px.region.right; ++x, ++p, t += n) {
        const float a = uniform ? scale : px.alpha[p] * scale;
        if (a <= 0) continue;
        const float* c = &px.colour[p * colours_];
        // Source-over on premultiplied values, t becoming (1 − a) t + a c: colour 200 at a = 0.5
        // over an empty pixel leaves 100 with alpha 0.5.
        for (uint32_t k = 0; k < colours_; ++k) t[k] += a * (c[k] - t[k]);
        t[colours_] += a * (1.0f - t[colours_]);
      }
    }
  }

  std::string Draw(const Step& step) {
    const PsdLayer& base = layers_[step.base];
    const Region r = Visible(step.base);
    if (r.Empty()) return {};
    Pixels pixels;
    if (std::string why = Load(step.base, r, pixels); !why.empty()) return why;
    const float opacity = base.opacity / 255.0f, fill = base.fill_opacity / 255.0f;
    if (step.clipped.empty()) {
      // Without clipped layers the base's own coverage is scaled by opacity and fill.
      Over(canvas_, canvas_region_, pixels, opacity * fill);
      return {};
    }
    // A clipping group: the base at its fill over the backdrop, the clipped
    // layers over that, and the whole through the base's coverage and
    // opacity (the fill does not thin the clipping shape).
    const uint32_t n = colours_ + 1;
    std::vector<float> inside(r.Area() * n);
    // Copies the backdrop under the base's visible region, row by row, into `inside`.
    for (int64_t y = r.top; y < r.bottom; ++y)
      std::copy_n(canvas_.data() + (y * canvas_region_.Width() + r.left) * n, r.Width() * n,
                  inside.data() + (y - r.top) * r.Width() * n);
    // Here the base covers the whole region at its fill; its own coverage comes in later through
    // `shape`.
    Over(inside, r, pixels, fill, /*uniform=*/true);
    // The base's colours are released before the clipped layers load; only its coverage is kept.
    std::vector<float> shape = std::move(pixels.alpha);
    pixels = {};
    for (size_t i : step.clipped) {
      const Region v = Intersect(Visible(i), r);
      if (v.Empty()) continue;
      Pixels clipped;
      if (std::string why = Load(i, v, clipped); !why.empty()) return why;
      const PsdLayer& layer = layers_[i];
      Over(inside, r, clipped, layer.opacity / 255.0f * (layer.fill_opacity / 255.0f));
    }
    size_t p = 0;
    for (int64_t y = r.top; y < r.bottom; ++y) {
      float* t = canvas_.data() + (y * canvas_region_.Width() + r.left) * n;
      const float* s = inside.data() + (y - r.top) * r.Width() * n;
      for (uint64_t x = 0; x < r.Width(); ++x, ++p) {
        // Where the base's coverage is 0 the canvas keeps its backdrop, so clipped layers never
        // show outside the base.
        const float a = shape[p] * opacity;
        for (uint32_t k = 0; k < n; ++k, ++t, ++s) *t += a * (*s - *t);
      }
    }
    return {};
  }

  // The canvas matted with white (the stored maximum) where transparent.
  Bitmap Output() const {
    const auto width = static_cast<int>(canvas_region_.Width());
    const auto height = static_cast<int>(canvas_region_.Height());
    const uint32_t n = colours_ + 1;
    const bool deep = depth_ == 16;
    const auto stored = [&](const float* px, uint32_t k) {
      // Premultiplied colour plus white for the missing coverage: 8-bit colour 100 at alpha 0.5
      // gives 100 + 127.5, rounded to 228.
      const float v = px[k] + (1.0f - px[colours_]) * max_;
      return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, max_)));
    };
    const auto coverage = [&](const float* px) {
      return static_cast<unsigned>(std::lround(std::clamp(px[colours_], 0.0f, 1.0f) * max_));
    };
    const unsigned full = deep ? 65535 : 255;
    Bitmap image;
    // Grey and CMYK outputs carry no alpha; their transparency survives only as the white matte.
    // 8-bit grey gets an identity palette.
    if (colours_ == 1) {
      image.Reset(deep ? FreeImage_AllocateT(FIT_UINT16, width, height)
                       : FreeImage_Allocate(width, height, 8));
      if (!image) return image;
      if (!deep) {
        RGBQUAD* palette = FreeImage_GetPalette(image.get());
        for (int i = 0; i < 256; ++i)
          palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
      }
    } else if (deep) {
      image.Reset(FreeImage_AllocateT(FIT_RGBA16, width, height));
    } else {
      image.Reset(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                     FI_RGBA_BLUE_MASK));
    }
    if (!image) return image;
    const bool cmyk = colours_ == 4;
    for (int y = 0; y < height; ++y) {
      BYTE* line = FreeImage_GetScanLine(image.get(), height - 1 - y);  // bottom-up rows
      const float* px = canvas_.data() + static_cast<uint64_t>(y) * width * n;
      for (int x = 0; x < width; ++x, px += n) {
        if (colours_ == 1 && deep) {
          reinterpret_cast<uint16_t*>(line)[x] = static_cast<uint16_t>(stored(px, 0));
        } else if (colours_ == 1) {
          line[x] = static_cast<BYTE>(stored(px, 0));
        } else if (deep) {
          FIRGBA16& out = reinterpret_cast<FIRGBA16*>(line)[x];
          if (cmyk) {  // stored values are inverted ink
            // Inverting turns the white matte into 0 ink; the four inks fill the red, green, blue
            // and alpha slots in that order.
            out.red = static_cast<WORD>(full - stored(px, 0));
            out.green = static_cast<WORD>(full - stored(px, 1));
            out.blue = static_cast<WORD>(full - stored(px, 2));
            out.alpha = static_cast<WORD>(full - stored(px, 3));
          } else {
            out.red = static_cast<WORD>(stored(px, 0));
            out.green = static_cast<WORD>(stored(px, 1));
            out.blue = static_cast<WORD>(stored(px, 2));
            out.alpha = static_cast<WORD>(coverage(px));
          }
        } else {
          BYTE* out = line + 4 * x;
          if (cmyk) {
            // Inks go to bytes 0..3 in C, M, Y, K order, not to the FI_RGBA positions used for
            // RGB.
            for (uint32_t k = 0; k < 4; ++k) out[k] = static_cast<BYTE>(full - stored(px, k));
          } else {
            out[FI_RGBA_RED] = static_cast<BYTE>(stored(px, 0));
            out[FI_RGBA_GREEN] = static_cast<BYTE>(stored(px, 1));
            out[FI_RGBA_BLUE] = static_cast<BYTE>(stored(px, 2));
            out[FI_RGBA_ALPHA] = static_cast<BYTE>(coverage(px));
          }
        }
      }
    }
    return image;
  }

  const PsdSource& source_;
  const PsdLayers& section_;
  const uint64_t budget_;
  const std::vector<PsdLayer>& layers_;
  const uint32_t colours_;
  const uint16_t depth_;
  const float max_;
  const Region canvas_region_;
  std::vector<Step> steps_;
  std::vector<float> canvas_;  // premultiplied colours then alpha, per pixel, top row first
  std::vector<uint8_t> raw_;   // one decoded channel
};

}  // namespace

Bitmap RenderFromLayers(const PsdSource& source, uint64_t budget_bytes, std::string& failure) {
  // Cleared first, so an empty `failure` after the call goes with a returned image.
  failure.clear();
  const PsdLayers section = ReadPsdLayers(source);
  if (!section.ok) {
    failure = section.reason;
    return Bitmap();
  }
  // A Compositor lives for one call; running out of memory in its vectors ends as a message rather
  // than an exception.
  try {
    return Compositor(source, section, budget_bytes).Run(failure);
  } catch (const std::bad_alloc&) {
    failure = "there is not enough memory to composite the document's layers";
    return Bitmap();
  }
}

// Opens the file and reports its error in `failure`; the file stays open while its section is read
// and composited.
Bitmap RenderFromLayers(const std::string& path, uint64_t budget_bytes, std::string& failure) {
  const PsdFile file(path);
  if (!file.ok()) {
    failure = file.error();
    return Bitmap();
  }
  return RenderFromLayers(file.source(), budget_bytes, failure);
}

}  // namespace pictavo
