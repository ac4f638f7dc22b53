#pragma once

#include <string>

#include "image/bitmap.h"
#include "pipeline/colour_management.h"
#include "settings/settings.h"

namespace pictavo {

// A document as the pipeline steps receive it, with what its output keeps.
struct LoadedDocument {
  Bitmap image;
  ColourOutcome colour;  // the profile the output carries, and a note
  // Bits per pixel of the merged image as decoded (after colour conversion,
  // before deep images are brought to 8 bits): what automatic depth reads.
  unsigned loaded_bpp = 0;
  unsigned dots_per_metre_x = 0;  // the document's resolution; 0 when unknown
  unsigned dots_per_metre_y = 0;
};

// The FreeImage flags documents are loaded with: those of `PSD Color Mode`,
// except that CMYK and Lab documents are always decoded to RGB, the only
// colour model the output format holds.
int DocumentLoadFlags(const Settings& settings);

// Loads `path` as a Photoshop document, whatever its name or content: the
// merged image (or, when the document says it has no real one, the picture
// its layers make), its palette, its colours managed as `Colour Management`
// says and, unless deep images are tone-mapped, brought to 8 bits per
// channel. A document that cannot be read gives a missing image and a short
// reason in `failure`.
LoadedDocument LoadDocument(const Settings& settings, const std::string& path,
                            std::string& failure);

// Gives the final image the resolution and colour profile of its document
// (a profile only where it fits the image: RGB on colour, grey on grey).
void MarkOutput(Bitmap& image, const LoadedDocument& document);

}  // namespace pictavo
