/*
 * Holds one constant row per Settings member. Each row says where the member lives in the settings
 * file, which format it belongs to, which command-line or profile option sets it, and how its
 * value is worded and echoed. Rows are built with the Key and Unstored starters and Row's chained
 * setters, which each return a changed copy, so the whole table stays constexpr. The functions at
 * the end only scan kTable: FieldRowOf by member, FormatFieldRows by group and format,
 * OptionNameIn by where an option is read, and EchoValue turns a member's value into its echo
 * text.
 */
#include "settings/field_table.h"

#include <charconv>
#include <iterator>
#include <type_traits>

namespace pictavo {
namespace {

using S = Settings;
using KL = KeywordList;
using Role = FormatRole;

// A row built step by step, so that each line of the table names only what
// its field has.
struct Row {
  // The row being assembled; every setter copies the Row, changes one part and returns the copy,
  // leaving *this as it was.
  SettingsFieldRow row;

  // Ties the row to a format key and its role. A stored row's write rule becomes kFormatEnabled,
  // replacing the kAlways that Key gave it, so Of must come after Key. A row with an empty key
  // keeps its rule, so an Unstored row stays kNever.
  constexpr Row Of(std::string_view format, Role role = Role::kOption) const {
    Row next = *this;
    next.row.format = format;
    next.row.role = role;
    if (!next.row.key.empty()) next.row.write = FileWrite::kFormatEnabled;
    return next;
  }
  // Names the keyword list whose words stand for the field's values; EchoValue turns the stored
  // number into its word through KeywordOf.
  constexpr Row Words(KeywordList list) const {
    Row next = *this;
    next.row.keywords = list;
    return next;
  }
  // Makes the field settable by the option `name` wherever options are read (kEverywhere). `fixed`
  // names another field and the value that goes with this option: --ROTATION comes with
  // DoImageRotation 1, --WM-TEXT with DoWatermark 1 and --WM-IMAGE with DoWatermark 2.
  constexpr Row Option(std::string_view name, FixedField fixed = {}) const {
    Row next = *this;
    next.row.option.name = name;
    next.row.option.places = kEverywhere;
    next.row.option.fixed = fixed;
    return next;
  }
  // Builds the option through Option first, so the places and the fixed field carry over. It then
  // marks the option a switch whose switch_value is `value`: 1 by default, and 0 for
  // --NO-SUBFOLDERS on Keep Subfolders.
  constexpr Row Switch(std::string_view name, int8_t value = 1, FixedField fixed = {}) const {
    Row next = Option(name, fixed);
    next.row.option.is_switch = true;
    next.row.option.switch_value = value;
    return next;
  }
  // Gives the option another name in profiles. OptionNameIn returns that name there and keeps
  // `name` for the command line, as Solid Opacity does with --WM-SOLID-OPACITY.
  constexpr Row InProfileAs(std::string_view name) const {
    Row next = *this;
    next.row.option.profile_name = name;
    return next;
  }
  // Sets unquote_in_profile on the option; Filename Mask is the only row that uses it.
  constexpr Row Unquoted() const {
    Row next = *this;
    next.row.option.unquote_in_profile = true;
    return next;
  }
  // A summary text for the option; only the unstored resource rows of this table carry one.
  constexpr Row Summary(std::string_view text) const {
    Row next = *this;
    next.row.option.summary = text;
    return next;
  }
  // The label printed before the value EchoValue gives; a row that never calls Echo keeps an empty
  // label.
  constexpr Row Echo(std::string_view label) const {
    Row next = *this;
    next.row.echo = label;
    return next;
  }
  // Lets a finished Row stand in kTable's initializer list, where each element converts to its
  // SettingsFieldRow.
  constexpr operator SettingsFieldRow() const { return row; }
};

// Starts a stored row from the settings-file group, the key and the member it reads and writes.
// `write` defaults to kAlways. The five window rows pass kWindow, and CsvDelimiter passes kNever,
// so it keeps a key and counts as stored yet has no writing rule.
constexpr Row Key(std::string_view group, std::string_view key, SettingsField field,
                  FileWrite write = FileWrite::kAlways) {
  // Every part the starter does not set keeps SettingsFieldRow's default.
  Row row{};
  row.row.field = field;
  row.row.group = group;
  row.row.key = key;
  row.row.write = write;
  return row;
}

// A field the settings file does not hold.
constexpr Row Unstored(SettingsField field) {
  // The empty group and key make IsStored false and keep Of from changing the kNever rule.
  Row row{};
  row.row.field = field;
  row.row.write = FileWrite::kNever;
  return row;
}

// A short alias so that each of the five Window rows fits on one line.
constexpr auto kWindow = FileWrite::kWindowGeometry;

// Row order is the scan order of FieldRowOf and FormatFieldRows. FormatFieldRows therefore returns
// a format's rows as they are listed here: "Output" with "jpg" gives JPG BPP, JPG Quality, JPG
// Chroma and JPG Save As. The rows of each group stand together, and the groups follow kGroups. A
// member listed twice would only ever be found at its first row.
constexpr SettingsFieldRow kTable[] = {
    Key("General", "CFG", &S::CFG),
    Key("General", "Language", &S::Language),
    Key("General", "Update Range", &S::UpdateRange),
    Key("General", "Update Date", &S::UpdateDate),
    Key("General", "Save Window Position", &S::SaveWindowPosition),

    Key("Window", "IsMaximized", &S::IsMaximized, kWindow),
    Key("Window", "Width", &S::Width, kWindow),
    Key("Window", "Height", &S::Height, kWindow),
    Key("Window", "X", &S::X, kWindow),
    Key("Window", "Y", &S::Y, kWindow),

    Key("Interface", "UI Theme", &S::UITheme),
    Key("Interface", "UI Size", &S::UISize),

    Key("Input", "Format", &S::InputFormat),
    Key("Input", "DDS Load As", &S::DDSLoadAs)
        .Of("dds")
        .Words(KL::DdsLoad)
        .Option("--DDS-LOAD-AS")
        .Echo("DDS Load As: "),
    Key("Input", "GIF Frame Loading", &S::GIFFrameLoading)
        .Of("gif")
        .Words(KL::FrameLoading)
        .Option("--GIF-FRAME-LOADING")
        .Echo("GIF Frame Loading: "),
    Key("Input", "ICO Frame Loading", &S::ICOFrameLoading)
        .Of("ico")
        .Words(KL::FrameLoading)
        .Option("--ICO-FRAME-LOADING")
        .Echo("ICO Frame Loading: "),
    Key("Input", "PSD Color Mode", &S::PSDColorMode)
        .Of("psd")
        .Words(KL::ColorMode)
        .Option("--PSD-COLOR-MODE")
        .Echo("PSD Color Mode: "),
    Key("Input", "RAW Load As", &S::RAWLoadAs)
        .Of("raw")
        .Words(KL::RawLoad)
        .Option("--RAW-LOAD-AS")
        .Echo("RAW Load As: "),
    Key("Input", "RAW Header Size", &S::RAWHeaderSize)
        .Of("raw")
        .Option("--RAW-HEADER-SIZE")
        .Echo("RAW Header Size: "),
    Key("Input", "RAW Image Width", &S::RAWImageWidth)
        .Of("raw")
        .Option("--RAW-WIDTH")
        .Echo("RAW Image Width: "),
    Key("Input", "RAW Image Height", &S::RAWImageHeight)
        .Of("raw")
        .Option("--RAW-HEIGHT")
        .Echo("RAW Image Height: "),
    Key("Input", "RAW Tone Mapping", &S::RAWToneMapping)
        .Of("raw")
        .Words(KL::ToneMapping)
        .Option("--RAW-TONE-MAPPING")
        .Echo("RAW Tone Mapping: "),
    Key("Input", "TIFF Frame Loading", &S::TIFFFrameLoading)
        .Of("tiff")
        .Words(KL::FrameLoading)
        .Option("--TIFF-FRAME-LOADING")
        .Echo("TIFF Frame Loading: "),

    Key("Output", "Format", &S::OutputFormat),
    Key("Output", "BMP BPP", &S::BMPBPP)
        .Of("bmp", Role::kDepth)
        .Option("--BMP-BPP")
        .Echo("BMP BPP: "),
    Key("Output", "BMP Compression", &S::BMPCompression)
        .Of("bmp")
        .Words(KL::Compression)
        .Option("--BMP-COMPRESSION")
        .Echo("BMP Compression: "),
    Key("Output", "BMP Color Table", &S::BMPColorTable)
        .Of("bmp")
        .Words(KL::ColorTable)
        .Option("--BMP-COLOR-TABLE")
        .Echo("BMP Color Table: "),
    Key("Output", "DDS BPP", &S::DDSBPP)
        .Of("dds", Role::kDepth)
        .Option("--DDS-BPP")
        .Echo("DDS BPP: "),
    Key("Output", "EXR BPP", &S::EXRBPP)
        .Of("exr", Role::kDepth)
        .Option("--EXR-BPP")
        .Echo("EXR BPP: "),
    Key("Output", "EXR Compression", &S::EXRCompression)
        .Of("exr")
        .Words(KL::Compression)
        .Option("--EXR-COMPRESSION")
        .Echo("EXR Compression: "),
    Key("Output", "GIF BPP", &S::GIFBPP)
        .Of("gif", Role::kDepth)
        .Option("--GIF-BPP")
        .Echo("GIF BPP: "),
    Key("Output", "HDR BPP", &S::HDRBPP)
        .Of("hdr", Role::kDepth)
        .Option("--HDR-BPP")
        .Echo("HDR BPP: "),
    Key("Output", "ICO BPP", &S::ICOBPP)
        .Of("ico", Role::kDepth)
        .Option("--ICO-BPP")
        .Echo("ICO BPP: "),
    Key("Output", "J2K BPP", &S::J2KBPP)
        .Of("j2k", Role::kDepth)
        .Option("--J2K-BPP")
        .Echo("J2K BPP: "),
    Key("Output", "JNG BPP", &S::JNGBPP)
        .Of("jng", Role::kDepth)
        .Option("--JNG-BPP")
        .Echo("JNG BPP: "),
    Key("Output", "JP2 BPP", &S::JP2BPP)
        .Of("jp2", Role::kDepth)
        .Option("--JP2-BPP")
        .Echo("JP2 BPP: "),
    Key("Output", "JPG BPP", &S::JPGBPP)
        .Of("jpg", Role::kDepth)
        .Option("--JPG-BPP")
        .Echo("JPG BPP: "),
    Key("Output", "JPG Quality", &S::JPGQuality)
        .Of("jpg", Role::kQuality)
        .Option("--JPG-QUALITY")
        .Echo("JPG Quality: "),
    Key("Output", "JPG Chroma", &S::JPGChroma)
        .Of("jpg")
        .Words(KL::Chroma)
        .Option("--JPG-CHROMA")
        .Echo("JPG Chroma Subsampling: "),
    Key("Output", "JPG Save As", &S::JPGSaveAs)
        .Of("jpg")
        .Words(KL::JpegSave)
        .Option("--JPG-SAVE-AS")
        .Echo("JPG Save As: "),
    Key("Output", "JXR BPP", &S::JXRBPP)
        .Of("jxr", Role::kDepth)
        .Option("--JXR-BPP")
        .Echo("JXR BPP: "),
    Key("Output", "PBM BPP", &S::PBMBPP)
        .Of("pbm", Role::kDepth)
        .Option("--PBM-BPP")
        .Echo("PBM BPP: "),
    Key("Output", "PCX BPP", &S::PCXBPP)
        .Of("pcx", Role::kDepth)
        .Option("--PCX-BPP")
        .Echo("PCX BPP: "),
    Key("Output", "PFM BPP", &S::PFMBPP)
        .Of("pfm", Role::kDepth)
        .Option("--PFM-BPP")
        .Echo("PFM BPP: "),
    Key("Output", "PGM BPP", &S::PGMBPP)
        .Of("pgm", Role::kDepth)
        .Option("--PGM-BPP")
        .Echo("PGM BPP: "),
    Key("Output", "PNG BPP", &S::PNGBPP)
        .Of("png", Role::kDepth)
        .Option("--PNG-BPP")
        .Echo("PNG BPP: "),
    Key("Output", "PNG Compression", &S::PNGCompression)
        .Of("png")
        .Words(KL::Compression)
        .Option("--PNG-COMPRESSION")
        .Echo("PNG Compression: "),
    Key("Output", "PNG Interlaced", &S::PNGInterlaced)
        .Of("png")
        .Switch("--PNG-INTERLACED")
        .Echo("PNG Interlaced: "),
    Key("Output", "PPM BPP", &S::PPMBPP)
        .Of("ppm", Role::kDepth)
        .Option("--PPM-BPP")
        .Echo("PPM BPP: "),
    Key("Output", "PSD BPP", &S::PSDBPP)
        .Of("psd", Role::kDepth)
        .Option("--PSD-BPP")
        .Echo("PSD BPP: "),
    Key("Output", "TGA BPP", &S::TGABPP)
        .Of("tga", Role::kDepth)
        .Option("--TGA-BPP")
        .Echo("TGA BPP: "),
    Key("Output", "TGA Compression", &S::TGACompression)
        .Of("tga")
        .Words(KL::Compression)
        .Option("--TGA-COMPRESSION")
        .Echo("TGA Compression: "),
    Key("Output", "TIFF BPP", &S::TIFFBPP)
        .Of("tiff", Role::kDepth)
        .Option("--TIFF-BPP")
        .Echo("TIFF BPP: "),
    Key("Output", "TIFF Compression", &S::TIFFCompression)
        .Of("tiff")
        .Words(KL::Compression)
        .Option("--TIFF-COMPRESSION")
        .Echo("TIFF Compression: "),
    Key("Output", "TIFF Color Mode", &S::TIFFColorMode)
        .Of("tiff")
        .Words(KL::ColorMode)
        .Option("--TIFF-COLOR-MODE")
        .Echo("TIFF Color Mode: "),
    Key("Output", "WBMP BPP", &S::WBMPBPP)
        .Of("wbmp", Role::kDepth)
        .Option("--WBMP-BPP")
        .Echo("WBMP BPP: "),
    Key("Output", "WEBP BPP", &S::WEBPBPP)
        .Of("webp", Role::kDepth)
        .Option("--WEBP-BPP")
        .Echo("WEBP BPP: "),
    Key("Output", "WEBP Quality", &S::WEBPQuality)
        .Of("webp", Role::kQuality)
        .Option("--WEBP-QUALITY")
        .Echo("WEBP Quality: "),
    Key("Output", "XPM BPP", &S::XPMBPP)
        .Of("xpm", Role::kDepth)
        .Option("--XPM-BPP")
        .Echo("XPM BPP: "),

    Key("Transform", "Do Image Rotation", &S::DoImageRotation),
    Key("Transform", "Image Rotation Type", &S::ImageRotationType)
        .Words(KL::RotationType)
        .Option("--ROTATION-TYPE")
        .Echo("Image Rotation Type: "),
    Key("Transform", "Image Rotation", &S::TransformImageRotation)
        .Option("--ROTATION", {&S::DoImageRotation, 1})
        .Echo("Image Rotation: "),
    Key("Transform", "Image Rotation Back Color", &S::ImageRotationBackColor)
        .Option("--ROTATION-BACK-COLOR")
        .Echo("Image Rotation Back Color: "),
    Key("Transform", "Do Image Resize", &S::DoImageResize),
    // The echo shows width and height with their units: "Width: 50 percent".
    Key("Transform", "Image Width", &S::ImageWidth)
        .Option("--WIDTH", {&S::DoImageResize, 1})
        .Echo("Width: "),
    Key("Transform", "Image Width Unit", &S::ImageWidthUnit).Words(KL::Unit).Option("--WIDTH-UNIT"),
    Key("Transform", "Image Height", &S::ImageHeight)
        .Option("--HEIGHT", {&S::DoImageResize, 1})
        .Echo("Height: "),
    Key("Transform", "Image Height Unit", &S::ImageHeightUnit)
        .Words(KL::Unit)
        .Option("--HEIGHT-UNIT"),
    Key("Transform", "Keep Aspect Ratio", &S::KeepAspectRatio)
        .Switch("--KEEP-ASPECT-RATIO")
        .Echo("Keep Aspect Ratio: "),
    Key("Transform", "Image Resize Type", &S::ImageResizeType)
        .Words(KL::ResizeType)
        .Option("--RESIZE-TYPE")
        .Echo("Image Resize Type: "),
    Key("Transform", "Image Resize Algorithm", &S::ImageResizeAlgorithm)
        .Words(KL::ResizeAlgorithm)
        .Option("--RESIZE-ALGORITHM")
        .Echo("Image Resize Algorithm: "),
    Key("Transform", "Do Image Flip Horizontal", &S::DoImageFlipHorizontal)
        .Switch("--FLIP-HORIZONTAL")
        .Echo("Flip Horizontal: "),
    Key("Transform", "Do Image Flip Vertical", &S::DoImageFlipVertical)
        .Switch("--FLIP-VERTICAL")
        .Echo("Flip Vertical: "),

    Key("Adjustment", "Do Image Color Correction", &S::DoImageColorCorrection),
    Key("Adjustment", "Image Brightness", &S::ImageBrightness)
        .Option("--BRIGHTNESS", {&S::DoImageColorCorrection, 1})
        .Echo("Brightness: "),
    Key("Adjustment", "Image Contrast", &S::ImageContrast)
        .Option("--CONTRAST", {&S::DoImageColorCorrection, 1})
        .Echo("Contrast: "),
    Key("Adjustment", "Image Gamma", &S::ImageGamma)
        .Option("--GAMMA", {&S::DoImageColorCorrection, 1})
        .Echo("Gamma: "),
    Key("Adjustment", "Image Invert", &S::ImageInvert)
        .Switch("--INVERT", 1, {&S::DoImageColorCorrection, 1})
        .Echo("Invert: "),
    Key("Adjustment", "Do Image Greyscale", &S::DoImageGreyscale)
        .Switch("--GREYSCALE")
        .Echo("Greyscale: "),
    Key("Adjustment", "Do Image Threshold", &S::DoImageThreshold),
    Key("Adjustment", "Image Threshold", &S::ImageThreshold)
        .Option("--THRESHOLD", {&S::DoImageThreshold, 1})
        .Echo("Image Threshold: "),
    Key("Adjustment", "Do Image Dither", &S::DoImageDither),
    Key("Adjustment", "Image Dither Algorithm", &S::ImageDitherAlgorithm)
        .Words(KL::Dither)
        .Option("--DITHER", {&S::DoImageDither, 1})
        .Echo("Image Dithering Algorithm: "),

    Key("Frame", "Do Frame", &S::DoFrame).Words(KL::FrameType).Echo("Frame: "),
    Key("Frame", "Solid Left", &S::SolidLeft)
        .Option("--FR-SOLID-LEFT", {&S::DoFrame, 1})
        .Echo("Frame left: "),
    Key("Frame", "Solid Right", &S::SolidRight)
        .Option("--FR-SOLID-RIGHT", {&S::DoFrame, 1})
        .Echo("Frame right: "),
    Key("Frame", "Solid Top", &S::SolidTop)
        .Option("--FR-SOLID-TOP", {&S::DoFrame, 1})
        .Echo("Frame top: "),
    Key("Frame", "Solid Bottom", &S::SolidBottom)
        .Option("--FR-SOLID-BOTTOM", {&S::DoFrame, 1})
        .Echo("Frame bottom: "),
    Key("Frame", "Solid Left Color", &S::SolidLeftColor)
        .Option("--FR-SOLID-LEFT-COLOR")
        .Echo("Frame left color: "),
    Key("Frame", "Solid Right Color", &S::SolidRightColor)
        .Option("--FR-SOLID-RIGHT-COLOR")
        .Echo("Frame right color: "),
    Key("Frame", "Solid Top Color", &S::SolidTopColor)
        .Option("--FR-SOLID-TOP-COLOR")
        .Echo("Frame top color: "),
    Key("Frame", "Solid Bottom Color", &S::SolidBottomColor)
        .Option("--FR-SOLID-BOTTOM-COLOR")
        .Echo("Frame bottom color: "),
    // A profile names the frame opacity as the classic program did.
    Key("Frame", "Solid Opacity", &S::SolidOpacity)
        .Option("--FR-SOLID-OPACITY")
        .InProfileAs("--WM-SOLID-OPACITY")
        .Echo("Frame opacity: "),

    Key("Watermark", "Do Watermark", &S::DoWatermark).Words(KL::WatermarkType).Echo("Watermark: "),
    // The later of --WM-TEXT and --WM-IMAGE decides the watermark type.
    Key("Watermark", "Text", &S::WatermarkText)
        .Option("--WM-TEXT", {&S::DoWatermark, 1})
        .Echo("Watermark text: "),
    Key("Watermark", "Fonts", &S::Fonts),
    Key("Watermark", "Font", &S::WatermarkFont).Option("--WM-FONT").Echo("Watermark font: "),
    Key("Watermark", "Font Size", &S::FontSize)
        .Option("--WM-FONT-SIZE")
        .Echo("Watermark font size: "),
    Key("Watermark", "Font Leading", &S::FontLeading)
        .Option("--WM-FONT-LEADING")
        .Echo("Watermark font leading: "),
    Key("Watermark", "Font Colors", &S::FontColors),
    Key("Watermark", "Font Color", &S::FontColor)
        .Option("--WM-FONT-COLOR")
        .Echo("Watermark font color: "),
    Key("Watermark", "Font Style", &S::FontStyle)
        .Words(KL::FontStyle)
        .Option("--WM-FONT-STYLE")
        .Echo("Watermark font style: "),
    Key("Watermark", "Font Effect", &S::FontEffect)
        .Words(KL::FontEffect)
        .Option("--WM-FONT-EFFECT")
        .Echo("Watermark font effect: "),
    Key("Watermark", "Text Antialiasing", &S::TextAntialiasing)
        .Switch("--WM-TEXT-ANTIALIASING")
        .Echo("Watermark text antialiasing: "),
    Key("Watermark", "Text Alignment", &S::TextAlignment)
        .Words(KL::Alignment)
        .Option("--WM-TEXT-ALIGNMENT")
        .Echo("Watermark text alignment: "),
    Key("Watermark", "Text Padding", &S::TextPadding)
        .Option("--WM-TEXT-PADDING")
        .Echo("Watermark text padding: "),
    Key("Watermark", "Text Opacity", &S::TextOpacity)
        .Option("--WM-TEXT-OPACITY")
        .Echo("Watermark text opacity: "),
    Key("Watermark", "Back Colors", &S::BackColors),
    Key("Watermark", "Back Color", &S::BackColor)
        .Option("--WM-BACK-COLOR")
        .Echo("Watermark background color: "),
    Key("Watermark", "Back Opacity", &S::BackOpacity)
        .Option("--WM-BACK-OPACITY")
        .Echo("Watermark background opacity: "),
    Key("Watermark", "Text Boundary", &S::TextBoundary)
        .Words(KL::Boundary)
        .Option("--WM-TEXT-BOUNDARY")
        .Echo("Watermark boundary: "),
    Key("Watermark", "Text Position", &S::TextPosition)
        .Words(KL::Position)
        .Option("--WM-TEXT-POSITION")
        .Echo("Watermark position: "),
    // The echo shows both offsets on one line: "Watermark offset (x/y): 10/10".
    Key("Watermark", "Text X Offset", &S::TextXOffset)
        .Option("--WM-TEXT-X-OFFSET")
        .Echo("Watermark offset (x/y): "),
    Key("Watermark", "Text Y Offset", &S::TextYOffset).Option("--WM-TEXT-Y-OFFSET"),
    Key("Watermark", "Text Rotation", &S::TextRotation)
        .Option("--WM-TEXT-ROTATION")
        .Echo("Watermark rotation: "),
    Key("Watermark", "Text Size", &S::TextSize)
        .Words(KL::Size)
        .Option("--WM-TEXT-SIZE")
        .Echo("Watermark size/mode: "),
    Key("Watermark", "Text Scale", &S::TextScale),
    Key("Watermark", "Image", &S::WatermarkImage)
        .Option("--WM-IMAGE", {&S::DoWatermark, 2})
        .Echo("Watermark image: "),
    Key("Watermark", "Image Greyscale", &S::ImageGreyscale)
        .Switch("--WM-IMAGE-GREYSCALE")
        .Echo("Watermark greyscale: "),
    Key("Watermark", "Image Opacity", &S::ImageOpacity)
        .Option("--WM-IMAGE-OPACITY")
        .Echo("Watermark opacity: "),
    Key("Watermark", "Image Boundary", &S::ImageBoundary)
        .Words(KL::Boundary)
        .Option("--WM-IMAGE-BOUNDARY")
        .Echo("Watermark boundary: "),
    Key("Watermark", "Image Position", &S::ImagePosition)
        .Words(KL::Position)
        .Option("--WM-IMAGE-POSITION")
        .Echo("Watermark position: "),
    Key("Watermark", "Image X Offset", &S::ImageXOffset)
        .Option("--WM-IMAGE-X-OFFSET")
        .Echo("Watermark offset (x/y): "),
    Key("Watermark", "Image Y Offset", &S::ImageYOffset).Option("--WM-IMAGE-Y-OFFSET"),
    Key("Watermark", "Image Rotation", &S::WatermarkImageRotation)
        .Option("--WM-IMAGE-ROTATION")
        .Echo("Watermark rotation: "),
    Key("Watermark", "Image Size", &S::ImageSize)
        .Words(KL::Size)
        .Option("--WM-IMAGE-SIZE")
        .Echo("Watermark size/mode: "),
    Key("Watermark", "Image Scale", &S::ImageScale),

    // Quotes in a profile let the mask keep blanks at its ends.
    Key("Advanced", "Filename Mask", &S::FilenameMask)
        .Option("--FILENAME-MASK")
        .Unquoted()
        .Echo("Filename Mask: "),
    Key("Advanced", "File Timestamp", &S::FileTimestamp)
        .Words(KL::Timestamp)
        .Option("--FILE-TIMESTAMP")
        .Echo("File Timestamp: "),
    Key("Advanced", "Custom Timestamp", &S::CustomTimestamp)
        .Option("--FILE-TIMESTAMP-CUSTOM")
        .Echo("Custom Timestamp: "),
    Key("Advanced", "Out Folders History", &S::OutFoldersHistory),
    Key("Advanced", "Out Folders Number", &S::OutFoldersNumber),
    Key("Advanced", "Keep Subfolders", &S::KeepSubfolders)
        .Switch("--NO-SUBFOLDERS", 0)
        .Echo("Keep Subfolders: "),

    Key("File", "Recent Out Folders", &S::RecentOutFolders),
    Key("File", "Recent Files", &S::RecentFiles),
    // The list delimiter is only ever set by editing the file by hand.
    Key("File", "CsvDelimiter", &S::CsvDelimiter, FileWrite::kNever),

    Key("Privacy", "Clean Recent Files", &S::CleanRecentFiles),

    // Resources and colours of this build.
    Unstored(&S::MaxMemory)
        .Option("--MAX-MEMORY")
        .Summary("Memory budget of one conversion in MB (1024 by default)"),
    Unstored(&S::Jobs).Option("--JOBS").Summary("Files converted at once (0: one per core)"),
    Unstored(&S::ExitStatus)
        .Switch("--EXIT-STATUS")
        .Summary("Exit with 1 when a file failed or nothing was converted, 2 on a parameter error"),
    Unstored(&S::ColourManagement)
        .Words(KL::ColourManagement)
        .Option("--COLOUR-MANAGEMENT")
        .Echo("Colour Management: "),
    Unstored(&S::DeepImages).Words(KL::DeepImages).Option("--DEEP-IMAGES").Echo("Deep Images: "),

    // Start-up and window layout.
    Unstored(&S::SettingsPath),
    Unstored(&S::InstanceMutex),
    Unstored(&S::MenuHeight),
    Unstored(&S::ToolbarHeight),
    Unstored(&S::TopOffset),
    Unstored(&S::ListHeight),
    Unstored(&S::StatusHeight),
};

// The twelve groups the Key rows use, in the order they first appear in kTable; SettingsFileGroups
// hands out this order.
constexpr std::string_view kGroups[] = {
    "General",    "Window", "Interface", "Input",    "Output", "Transform",
    "Adjustment", "Frame",  "Watermark", "Advanced", "File",   "Privacy",
};

// Formats a float with exactly two decimals: 1.5 gives "1.50", and 100 gives "100.00".
std::string TwoDecimals(float value) {
  // to_chars writes a decimal point whatever the process locale says.
  char text[32];
  // Widening to double keeps the float's value; fixed notation with precision 2 rounds to two
  // places.
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                 std::chars_format::fixed, 2)
                       .ptr;
  // `end` is where to_chars stopped writing; the buffer has no terminating null, so the length
  // comes from it.
  return std::string(text, end);
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const SettingsFieldRow> SettingsFieldTable() {
  return kTable;
}

// Likewise a view of the static group names.
std::span<const std::string_view> SettingsFileGroups() {
  return kGroups;
}

// A linear scan over the whole table, so a caller that looks up many fields pays one scan per
// lookup.
const SettingsFieldRow& FieldRowOf(const SettingsField& field) {
  for (const SettingsFieldRow& row : kTable) {
    // Member pointers compare equal only when they name the same member, so the first row listing
    // that member decides.
    if (row.field == field) return row;
  }
  // Unreachable: the table holds every field (the worker messages test that
  // it tiles the record).
  return kTable[std::size(kTable) - 1];
}

// Collects pointers into the static table, so they stay valid after the call. Both group and
// format must match. ("Input", "raw") gives the five RAW loading rows, and ("Output", "raw") gives
// none. A row without a format has an empty format, so an empty `format` returns a group's general
// rows: ("Output", "") gives only Format.
std::vector<const SettingsFieldRow*> FormatFieldRows(std::string_view group,
                                                     std::string_view format) {
  std::vector<const SettingsFieldRow*> rows;
  for (const SettingsFieldRow& row : kTable) {
    if (row.group == group && row.format == format) rows.push_back(&row);
  }
  return rows;
}

// A row counts as stored when it has a key, whatever its write rule: CsvDelimiter is stored though
// kNever, and no Unstored row is.
bool IsStored(const SettingsFieldRow& row) {
  return !row.key.empty();
}

// `places` is a bit set. The command line needs kOnCommandLine and a profile needs kInProfile. An
// empty view means the field has no option in that source.
std::string_view OptionNameIn(const SettingsFieldRow& row, OptionSource source) {
  const FieldOption& option = row.option;
  if (source == OptionSource::CommandLine) {
    return (option.places & kOnCommandLine) ? option.name : std::string_view{};
  }
  if (!(option.places & kInProfile)) return {};
  // Solid Opacity gives --FR-SOLID-OPACITY on the command line and --WM-SOLID-OPACITY in a
  // profile.
  return option.profile_name.empty() ? option.name : option.profile_name;
}

// Dispatches on the member pointer held in row.field through std::visit, so each branch below is
// compiled for that member's own type. Strings come back as they are and floats with two decimals,
// so a float of 1.2 shows "1.20". Both of these branches come before the keyword list is looked
// at, so a string or float row with a keyword list still prints its raw value.
std::string EchoValue(const Settings& s, const SettingsFieldRow& row) {
  return std::visit(
      [&](auto member) -> std::string {
        // Reads the member from `s` through the pointer, as a reference, so nothing is copied
        // before a branch is chosen.
        const auto& value = s.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, float>) {
          return TwoDecimals(value);
        } else if (row.keywords) {
          return KeywordOf(*row.keywords, value, row.format);
        } else {
          // Brace initialisation rejects a narrowing conversion at compile time, so every numeric
          // member that reaches here must fit in int32_t without loss.
          return std::to_string(int32_t{value});
        }
      },
      row.field);
}

}  // namespace pictavo
