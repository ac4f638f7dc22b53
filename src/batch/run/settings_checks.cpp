#include "batch/run/settings_checks.h"

#include <initializer_list>
#include <string_view>

#include "decor/decor_module.h"
#include "formats/format_settings.h"
#include "platform/ascii_text.h"
#include "settings/field_table.h"

namespace pictavo {
namespace {

using S = Settings;

// Collects the echo lines and the first failed check. A field's line has the
// label and the value text the settings field table gives it.
class Echo {
 public:
  Echo(SettingsReview& review, const Settings& settings) : review_(review), settings_(settings) {}

  void Line(std::string_view label, std::string value) const {
    review_.echo.push_back({std::string(label), std::move(value)});
  }
  void Row(const SettingsFieldRow& row) const { Line(row.echo, EchoValue(settings_, row)); }
  void Field(const SettingsField& field) const { Row(FieldRowOf(field)); }
  void Fields(std::initializer_list<SettingsField> fields) const {
    for (const SettingsField& field : fields) Field(field);
  }
  // Two fields on the line of the first: "Width: 50 percent".
  void Pair(const SettingsField& first, std::string_view between,
            const SettingsField& second) const {
    const SettingsFieldRow& row = FieldRowOf(first);
    Line(row.echo, EchoValue(settings_, row) + std::string(between) +
                       EchoValue(settings_, FieldRowOf(second)));
  }

  // False, after noting the problem, when `ok` is false.
  bool Check(bool ok, RunProblem problem, std::string subject = {}) const {
    if (!ok) review_.problem = ProblemEvent{problem, std::move(subject), {}};
    return ok;
  }
  void Reason(std::string why) const {
    if (review_.problem) review_.problem->reason = std::move(why);
  }

 private:
  SettingsReview& review_;
  const Settings& settings_;
};

// The options of the input format, in table order; this build's colour
// handling follows those of the documents it reads.
void EchoInputFormat(const std::string& format, const Echo& echo) {
  for (const SettingsFieldRow* row : FormatFieldRows("Input", format)) echo.Row(*row);
  if (format == "psd") echo.Fields({&S::ColourManagement, &S::DeepImages});
}

// The output format's block: its depth and further options in table order,
// then the depth check and, for a format with a quality setting, its range
// check.
bool EchoAndCheckOutputFormat(const Settings& s, const FormatTables& formats,
                              const std::string& format, const Echo& echo) {
  const std::vector<const SettingsFieldRow*> rows = FormatFieldRows("Output", format);
  // A format without settings still shows its automatic depth.
  if (rows.empty()) echo.Line(UpperAscii(format) + " BPP: ", "0");
  const SettingsFieldRow* quality = nullptr;
  for (const SettingsFieldRow* row : rows) {
    echo.Row(*row);
    if (row->role == FormatRole::kQuality) quality = row;
  }
  if (!echo.Check(IsPermittedDepth(formats, format, DepthSettingOf(format, s)),
                  RunProblem::kInvalidDepth, format))
    return false;
  if (quality != nullptr) {
    const int32_t value = s.*std::get<int32_t S::*>(quality->field);
    if (!echo.Check(value >= 1 && value <= 100, RunProblem::kInvalidQuality, format)) return false;
  }
  return true;
}

// A resize target no document could reach: more pixels than the largest
// side a document may have, or a larger factor than any use of it. Negative
// and zero-giving targets keep their documented meaning (resizing off).
bool SizeInReach(int32_t value, int8_t unit) {
  constexpr int32_t kLargestSide = 300'000;
  constexpr int32_t kLargestPercent = 100'000;
  return value <= (unit == 1 ? kLargestPercent : kLargestSide);
}

bool EchoAndCheckTransform(const Settings& s, const Echo& echo) {
  if (s.DoImageRotation) {
    echo.Fields({&S::ImageRotationType, &S::TransformImageRotation, &S::ImageRotationBackColor});
  }
  if (s.DoImageResize) {
    echo.Pair(&S::ImageWidth, " ", &S::ImageWidthUnit);
    if (!echo.Check(s.ImageWidth != 0 && SizeInReach(s.ImageWidth, s.ImageWidthUnit),
                    RunProblem::kInvalidWidth))
      return false;
    echo.Pair(&S::ImageHeight, " ", &S::ImageHeightUnit);
    if (!echo.Check(s.ImageHeight != 0 && SizeInReach(s.ImageHeight, s.ImageHeightUnit),
                    RunProblem::kInvalidHeight))
      return false;
    echo.Fields({&S::KeepAspectRatio, &S::ImageResizeType, &S::ImageResizeAlgorithm});
  }
  echo.Fields({&S::DoImageFlipHorizontal, &S::DoImageFlipVertical});
  if (s.DoImageColorCorrection) {
    echo.Field(&S::ImageBrightness);
    if (!echo.Check(s.ImageBrightness >= -100 && s.ImageBrightness <= 100,
                    RunProblem::kInvalidBrightness))
      return false;
    echo.Field(&S::ImageContrast);
    if (!echo.Check(s.ImageContrast >= -100 && s.ImageContrast <= 100,
                    RunProblem::kInvalidContrast))
      return false;
    echo.Field(&S::ImageGamma);
    // Compared in single precision, so that 0.01 and 9.99 as typed both pass.
    if (!echo.Check(s.ImageGamma >= 0.01f && s.ImageGamma <= 9.99f, RunProblem::kInvalidGamma))
      return false;
    echo.Field(&S::ImageInvert);
  }
  echo.Field(&S::DoImageGreyscale);
  if (s.DoImageThreshold) echo.Field(&S::ImageThreshold);
  if (s.DoImageDither) echo.Field(&S::ImageDitherAlgorithm);
  return true;
}

void EchoFrame(const Settings& s, const Echo& echo) {
  echo.Field(&S::DoFrame);
  if (s.DoFrame != 1) return;
  echo.Fields({&S::SolidLeft, &S::SolidRight, &S::SolidTop, &S::SolidBottom, &S::SolidLeftColor,
               &S::SolidRightColor, &S::SolidTopColor, &S::SolidBottomColor, &S::SolidOpacity});
}

// The placement lines a text and a picture watermark share, from the fields
// of their kind.
void EchoPlacement(const Echo& echo, SettingsField boundary, SettingsField position,
                   SettingsField x_offset, SettingsField y_offset, SettingsField rotation,
                   SettingsField size) {
  echo.Fields({boundary, position});
  echo.Pair(x_offset, "/", y_offset);
  echo.Fields({rotation, size});
}

bool EchoAndCheckWatermark(const Settings& s, const Echo& echo, DecorResources& decor) {
  echo.Field(&S::DoWatermark);
  if (s.DoWatermark == 1) {
    echo.Fields({&S::WatermarkText, &S::WatermarkFont, &S::FontSize, &S::FontLeading, &S::FontColor,
                 &S::FontStyle, &S::FontEffect, &S::TextAntialiasing, &S::TextAlignment,
                 &S::TextPadding, &S::TextOpacity, &S::BackColor, &S::BackOpacity});
    EchoPlacement(echo, &S::TextBoundary, &S::TextPosition, &S::TextXOffset, &S::TextYOffset,
                  &S::TextRotation, &S::TextSize);
    if (echo.Check(LoadWatermarkFont(s, decor), RunProblem::kInvalidWatermarkFont)) return true;
    // A font that cannot be loaded because the drawing module cannot be
    // says so.
    std::string module_failure;
    if (DecorDrawingFunctions(module_failure) == nullptr) echo.Reason(module_failure);
    return false;
  }
  if (s.DoWatermark == 2) {
    echo.Fields({&S::WatermarkImage, &S::ImageGreyscale, &S::ImageOpacity});
    EchoPlacement(echo, &S::ImageBoundary, &S::ImagePosition, &S::ImageXOffset, &S::ImageYOffset,
                  &S::WatermarkImageRotation, &S::ImageSize);
    // Decoded here, once for the run: a picture that cannot be used stops the
    // run rather than leaving every file without its watermark.
    const std::string why = LoadWatermarkPicture(s, decor);
    if (echo.Check(why.empty(), RunProblem::kInvalidWatermarkImage)) return true;
    echo.Reason(why);
    return false;
  }
  return true;
}

void EchoNaming(const Settings& s, const Echo& echo) {
  echo.Fields({&S::FilenameMask, &S::FileTimestamp});
  if (s.FileTimestamp == 2) echo.Field(&S::CustomTimestamp);
  echo.Field(&S::KeepSubfolders);
}

}  // namespace

SettingsReview ReviewSettings(const Settings& settings, const FormatTables& formats,
                              const std::string& input_format, const std::string& output_format,
                              DecorResources& decor) {
  SettingsReview review;
  const Echo echo(review, settings);
  EchoInputFormat(input_format, echo);
  if (!EchoAndCheckOutputFormat(settings, formats, output_format, echo)) return review;
  if (!EchoAndCheckTransform(settings, echo)) return review;
  EchoFrame(settings, echo);
  if (!EchoAndCheckWatermark(settings, echo, decor)) return review;
  EchoNaming(settings, echo);
  return review;
}

}  // namespace pictavo
