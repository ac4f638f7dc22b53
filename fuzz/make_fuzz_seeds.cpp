// Writes the seed corpora of the fuzz targets: make_fuzz_seeds <folder>
// creates <folder>/<target>/ with a few small inputs each. Documents come from
// the PSD fixture writer, so every seed is a file the real loader accepts and
// the fuzzer starts from the formats' real structure.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/long_options.h"
#include "formats/format_tables.h"
#include "settings/defaults.h"
#include "settings/keywords.h"
#include "settings/settings_file.h"
#include "support/picture_fixtures.h"
#include "support/psd_corruptions.h"
#include "support/psd_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using pictavo::test_support::PsdCompression;
using pictavo::test_support::PsdMode;
using pictavo::test_support::PsdSpec;
using pictavo::test_support::PsdThumbnail;

// The bytes are copied into a byte vector for the fixture writer; the sv literals passed here keep
// their embedded NUL bytes, because a string_view literal carries its full length instead of
// stopping at the first NUL.
bool Write(const fs::path& folder, const std::string& name, std::string_view bytes) {
  return pictavo::test_support::WriteFile((folder / name).string(),
                                          std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool IniSeeds(const fs::path& folder) {
  // Each write is combined with &=, so one failed write makes the result false while the remaining
  // seeds are still written.
  bool ok = Write(folder, "settings.ini",
                  "; written by Pictavo\r\n[Output]\r\nFormat=jpg\r\nJPG Quality = 90\r\n"
                  "[Resize]\r\nDo Image Resize=1\r\nGamma=1.5e0\r\n"sv);
  ok &= Write(folder, "profile.ini", "[CLI]\nJPG-QUALITY=75\nWATERMARK-TEXT=\"a = b\"\n"sv);
  // The literal is split into two pieces so the hex escape ends before the following letter, which
  // would otherwise be read as one more hex digit of the same escape.
  ok &= Write(folder, "bom.ini",
              "\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F"
              "e]\nKey=-Infinity\n"sv);
  // The last line's value, 2147483648, is one above the largest signed 32-bit integer.
  ok &= Write(folder, "latin1.ini", "  [cli\nkey\r[CLI]\n\tk=\xE9\xFF\n=x\nk=2147483648\n"sv);
  return ok;
}

// The file the program writes from its defaults, and an old one that the
// reader brings up to date.
bool SettingsFileSeeds(const fs::path& folder) {
  const pictavo::FormatTables formats;
  pictavo::Settings settings;
  // Unlike the command-line fuzz target, which prepares defaults with command_line true, this
  // passes false, so the seed is the settings file as written outside the command line.
  pictavo::ApplyDefaults(settings, EnabledFormatsOf(formats), /*command_line=*/false);
  bool ok = Write(folder, "defaults.ini",
                  pictavo::SettingsFileText(settings, pictavo::EnabledFormatsOf(formats)));
  ok &= Write(folder, "version10.ini",
              "[General]\nCFG=10\n[Input]\nPSD Color Model=2\n[Advanced]\nFilename Mask=%name%\n"
              "[File]\nCsvDelimiter=tab\n"sv);
  return ok;
}

bool ListSeeds(const fs::path& folder) {
  // Lines with edge blanks, a CR before the LF, an empty line and a folder path give the list
  // target's line splitter something to trim and count.
  bool ok = Write(folder, "plain.txt", "/images/a.psd\n  /images/b c.psd \r\n\n/images/\n"sv);
  ok &= Write(folder, "bom.lst", "\xEF\xBB\xBF/bilder/\xC3\xA4.psd\r\n"sv);
  ok &= Write(folder, "utf16le.txt", "\xFF\xFE/\0a\0\n\0=\xD8\x00\xDF\r\0\n\0"sv);
  ok &= Write(folder, "utf16be.txt", "\xFE\xFF\0/\0b\xD8\x3D\xDE\x00\0\n"sv);
  // Starts with the same four bytes that the list target's HasUtf16Mark excludes from its UTF-16
  // check.
  ok &= Write(folder, "utf32.txt", "\xFF\xFE\0\0/x.psd\n"sv);
  return ok;
}

// A value of the option's kind that the option accepts.
std::string SampleValue(const pictavo::SettingsFieldRow& row) {
  // Each value kind maps to one fixed sample; the return after the switch covers a value outside
  // the listed enumerators.
  switch (pictavo::ValueKindOf(row)) {
    case pictavo::ValueKind::Integer:
      return "$1F";
    case pictavo::ValueKind::Decimal:
      return "-1.5e1";
    case pictavo::ValueKind::Keyword:
      // This dereferences row.keywords, so every row whose kind is Keyword must carry a keyword
      // table.
      return pictavo::KeywordOf(*row.keywords, 1);
    case pictavo::ValueKind::Text:
      return "\"%yyyy% x\"";
    case pictavo::ValueKind::Switch:
      // Switch options get no value: the loop below appends "=value" only for rows that are not
      // switches.
      return "";
  }
  return "";
}

// The text before the first NUL is a profile, the rest the arguments; the
// argument "--profile=@" names that profile.
bool CommandLineSeeds(const fs::path& folder) {
  // The leading NUL leaves the profile part empty, so every later piece is an argument: -i, the
  // path, -o, the folder, and so on, up to -q.
  bool ok = Write(folder, "run.args",
                  "\0-i\0/images/a.psd\0-o\0/tmp/out/\0-c\0jpg\0--jpg-quality=95\0-q"sv);
  ok &= Write(folder, "profile.args",
              "[CLI]\n--JPG-QUALITY = 80\n--WM-TEXT=\"a b\"\n--WIDTH=50\n"
              "\0-i\0/images/\0--profile=@\0--width-unit=percent\0-d\0-p"sv);
  // The input ends with -o, so no value follows it.
  ok &= Write(folder, "missing_value.args", "\0-i\0--output=x\0--input=\0-o"sv);

  // Every option once, on the command line and in a profile.
  std::string arguments;
  // Both strings collect one entry per row of the settings field table.
  std::string profile = "[CLI]\n";
  for (const pictavo::SettingsFieldRow& row : pictavo::SettingsFieldTable()) {
    const std::string value = SampleValue(row);
    const std::string name(OptionNameIn(row, pictavo::OptionSource::CommandLine));
    if (!name.empty()) {
      // Every name is preceded by a NUL, so the string itself starts with a NUL, the profile part
      // stays empty, and each option becomes a separate argument.
      arguments += '\0' + name;
      if (!row.option.is_switch) arguments += "=" + value;
    }
    // Options without a name on the command line or in a profile get an empty name and are skipped
    // there.
    const std::string key(OptionNameIn(row, pictavo::OptionSource::Profile));
    if (!key.empty()) profile += key + "=" + value + "\n";
  }
  ok &= Write(folder, "every_option.args", arguments);
  // The explicit length keeps the leading NUL that separates the profile text from the argument,
  // which the C-string constructor would drop.
  ok &= Write(folder, "every_profile_key.args", profile + std::string("\0--profile=@", 13));
  return ok;
}

bool PsdSeeds(const fs::path& folder) {
  struct Seed {
    const char* name;
    PsdSpec spec;
  };
  std::vector<Seed> seeds;
  // Each seed starts as a 5 by 3 document with the spec's other defaults; the edit lambda changes
  // only what the file name describes, and the result is copied into the list.
  const auto add = [&](const char* name, auto&& edit) {
    PsdSpec spec;
    spec.width = 5;
    spec.height = 3;
    edit(spec);
    seeds.push_back({name, spec});
  };
  add("rgb8_raw.psd", [](PsdSpec&) {});
  add("rgb8_rle_alpha.psd", [](PsdSpec& s) {
    s.compression = PsdCompression::kRle;
    s.alpha = true;
  });
  add("grey16_rle.psd", [](PsdSpec& s) {
    s.mode = PsdMode::kGreyscale;
    s.depth = 16;
    s.compression = PsdCompression::kRle;
  });
  add("rgb32.psd", [](PsdSpec& s) { s.depth = 32; });
  add("bitmap1.psd", [](PsdSpec& s) {
    s.mode = PsdMode::kBitmap;
    s.depth = 1;
    s.width = 11;
  });
  add("indexed8.psd", [](PsdSpec& s) { s.mode = PsdMode::kIndexed; });
  add("cmyk8_rle.psd", [](PsdSpec& s) {
    s.mode = PsdMode::kCmyk;
    s.compression = PsdCompression::kRle;
  });
  add("lab16.psd", [](PsdSpec& s) {
    s.mode = PsdMode::kLab;
    s.depth = 16;
  });
  add("duotone8.psd", [](PsdSpec& s) { s.mode = PsdMode::kDuotone; });
  add("multichannel8.psd", [](PsdSpec& s) { s.mode = PsdMode::kMultichannel; });
  add("layer_rle.psd", [](PsdSpec& s) {
    s.with_layer = true;
    s.compression = PsdCompression::kRle;
  });
  add("large_format.psd", [](PsdSpec& s) {
    s.version = 2;
    s.with_layer = true;
    s.compression = PsdCompression::kRle;
  });
  add("thumbnail_jpeg.psd", [](PsdSpec& s) { s.thumbnail = PsdThumbnail::kJpeg; });
  add("thumbnail_raw.psd", [](PsdSpec& s) { s.thumbnail = PsdThumbnail::kRaw; });
  add("no_resources.psd", [](PsdSpec& s) { s.with_resources = false; });

  bool ok = true;
  for (const Seed& seed : seeds) {
    // The grey ramp is computed from each seed's own spec, so it fits that seed's size, mode and
    // depth.
    const auto pixels = pictavo::test_support::GreyRampPixels(seed.spec);
    const std::vector<uint8_t> bytes = pictavo::test_support::WritePsd(seed.spec, pixels);
    ok &= pictavo::test_support::WriteFile((folder / seed.name).string(), bytes);
  }
  // The damaged documents the validator's tests refuse: each sits next to a
  // boundary of some check.
  for (const auto& corruption : pictavo::test_support::MakePsdCorruptions()) {
    // Corruption names get the .psd extension appended before they are written.
    ok &= pictavo::test_support::WriteFile((folder / (corruption.name + ".psd")).string(),
                                           corruption.bytes);
  }
  return ok;
}

// Layered documents without a real merged image, as the compositor reads
// them: every channel compression, masks, clipping, groups, deep and large
// documents, and layers it refuses.
bool LayerSeeds(const fs::path& folder) {
  using pictavo::test_support::PsdLayerCompression;
  using pictavo::test_support::PsdLayerSpec;
  using pictavo::test_support::PsdMaskSpec;
  using pictavo::test_support::PsdSection;
  // The rectangle is given as top, left, bottom, right in document coordinates, and each channel
  // sample is (x*40 + y*9 + c*70) mod 256; for example x=1, y=2, c=1 gives 40+18+70 = 128.
  const auto layer = [](int32_t top, int32_t left, int32_t bottom, int32_t right,
                        PsdLayerCompression compression) {
    PsdLayerSpec l;
    l.top = top;
    l.left = left;
    l.bottom = bottom;
    l.right = right;
    l.compression = compression;
    l.pixels = [](uint32_t x, uint32_t y, uint32_t c) { return (x * 40 + y * 9 + c * 70) % 256; };
    return l;
  };
  // Every layered seed is a 12 by 10 document whose only difference is mode, depth and layer list.
  const auto document = [](PsdMode mode, uint16_t depth, std::vector<PsdLayerSpec> layers) {
    PsdSpec spec;
    spec.width = 12;
    spec.height = 10;
    spec.mode = mode;
    spec.depth = depth;
    spec.real_merged_data = false;
    spec.layers = std::move(layers);
    return spec;
  };
  std::vector<std::pair<std::string, PsdSpec>> seeds;
  {
    // Left is -3, so this layer reaches past the document's left edge.
    PsdLayerSpec masked = layer(2, -3, 9, 8, PsdLayerCompression::kRaw);
    masked.opacity = 128;
    masked.fill_opacity = 200;
    // The mask fields are given by position, so their order has to match the declaration of
    // PsdMaskSpec.
    masked.mask = PsdMaskSpec{1,
                              1,
                              6,
                              6,
                              255,
                              false,
                              [](uint32_t x, uint32_t, uint32_t) { return x * 50.0; },
                              std::nullopt,
                              0};
    seeds.emplace_back(
        "rgb8_raw_mask.psd",
        document(PsdMode::kRgb, 8, {layer(0, 0, 10, 12, PsdLayerCompression::kRaw), masked}));
  }
  {
    PsdLayerSpec clipped = layer(0, 0, 10, 12, PsdLayerCompression::kRle);
    clipped.clipped = true;
    PsdLayerSpec end, group;
    end.section = PsdSection::kGroupEnd;
    group.section = PsdSection::kOpenGroup;
    group.section_blend_key = "pass";
    seeds.emplace_back(
        "rgb8_rle_clip_group.psd",
        document(PsdMode::kRgb, 8,
                 {end, layer(3, 3, 7, 7, PsdLayerCompression::kRle), clipped, group}));
  }
  seeds.emplace_back(
      "rgb16_zip_prediction_lr16.psd",
      document(PsdMode::kRgb, 16, {layer(1, 1, 9, 11, PsdLayerCompression::kZipPrediction)}));
  seeds.emplace_back("grey16_zip.psd", document(PsdMode::kGreyscale, 16,
                                                {layer(0, 0, 5, 5, PsdLayerCompression::kZip)}));
  // The rectangle runs from -2 to 20 horizontally, past both sides of the 12-pixel-wide document.
  seeds.emplace_back("cmyk8_zip.psd", document(PsdMode::kCmyk, 8,
                                               {layer(-2, -2, 4, 20, PsdLayerCompression::kZip)}));
  {
    PsdSpec large = document(PsdMode::kGreyscale, 8,
                             {layer(0, 0, 10, 12, PsdLayerCompression::kRle),
                              layer(4, 4, 6, 6, PsdLayerCompression::kZipPrediction)});
    // Version 2 gives the large-document form named in the file name.
    large.version = 2;
    seeds.emplace_back("grey8_large_format.psd", large);
  }
  {
    PsdLayerSpec multiply = layer(0, 0, 4, 4, PsdLayerCompression::kRaw);
    multiply.blend_key = "mul ";
    PsdLayerSpec levels;
    levels.extra_info = {{"levl", {0, 2, 0, 0}}};
    PsdLayerSpec smart = layer(0, 0, 2, 2, PsdLayerCompression::kRaw);
    smart.extra_info = {{"SoLd", {0, 0, 0, 1}}, {"lfx2", {0, 0, 0, 0}}};
    seeds.emplace_back("refused_layers.psd", document(PsdMode::kRgb, 8, {smart, levels, multiply}));
  }
  bool ok = true;
  for (const auto& [name, spec] : seeds) {
    // Every layered seed is written with the same solid white pixels, made again on each pass.
    const auto white = pictavo::test_support::SolidPixels({255, 255, 255, 255});
    ok &= pictavo::test_support::WriteFile((folder / name).string(),
                                           pictavo::test_support::WritePsd(spec, white));
  }
  return ok;
}

// Watermark pictures: small valid ones of each kind FreeImage writes, and
// the damaged or oversized ones the check refuses (the large valid one left
// out).
bool PictureSeeds(const fs::path& folder) {
  using pictavo::test_support::EncodedPicture;
  struct Seed {
    const char* name;
    FREE_IMAGE_FORMAT format;
    int bpp, flags;
  };
  const Seed seeds[] = {
      {"rgba.png", FIF_PNG, 32, 0},      {"rgb_interlaced.png", FIF_PNG, 24, PNG_INTERLACED},
      {"baseline.jpg", FIF_JPEG, 24, 0}, {"progressive.jpg", FIF_JPEG, 24, JPEG_PROGRESSIVE},
      {"rgb.bmp", FIF_BMP, 24, 0},       {"rgba.bmp", FIF_BMP, 32, 0},
  };
  bool ok = true;
  for (const Seed& seed : seeds) {
    // Every valid picture is 7 by 5 pixels, differing only in format, bits per pixel and the
    // writer's flags.
    ok &= pictavo::test_support::WriteFile((folder / seed.name).string(),
                                           EncodedPicture(seed.format, 7, 5, seed.bpp, seed.flags));
  }
  for (const auto& picture : pictavo::test_support::MakeRefusedPictures()) {
    // Any refused picture larger than 4096 bytes is skipped, which keeps the corpus small.
    if (picture.bytes.size() > 4096) continue;
    ok &= pictavo::test_support::WriteFile((folder / picture.name).string(), picture.bytes);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the root folder, is accepted; anything else prints the usage and returns
  // 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  struct Corpus {
    const char* target;
    bool (*write)(const fs::path&);
  };
  // Each target's name becomes its folder below the root; PsdSeeds fills both the validator and
  // the merged-bands folders with the same documents.
  const Corpus corpora[] = {
      {"command_line_fuzz", CommandLineSeeds}, {"ini_file_fuzz", IniSeeds},
      {"list_file_fuzz", ListSeeds},           {"settings_file_fuzz", SettingsFileSeeds},
      {"psd_validator_fuzz", PsdSeeds},        {"psd_layers_fuzz", LayerSeeds},
      {"psd_merged_bands_fuzz", PsdSeeds},     {"watermark_picture_fuzz", PictureSeeds},
  };
  for (const Corpus& corpus : corpora) {
    const fs::path folder = root / corpus.target;
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and an existing folder is not
    // an error, so rerunning over an old root works.
    fs::create_directories(folder, error);
    // The first failure stops the program with status 1, leaving the corpora written so far in
    // place.
    if (error || !corpus.write(folder)) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
