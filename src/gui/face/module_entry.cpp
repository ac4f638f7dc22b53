// The one symbol the window module exports.

#include "decor/decor_drawing.h"
#include "gui/face/face_entry.h"
#include "gui/face/window_face.h"

extern "C" __attribute__((visibility("default"))) int pictavo_window_face(
    const PictavoFaceRequest* request) {
  if (request == nullptr || request->abi != kPictavoFaceAbi) return kPictavoFaceMismatch;
  // The window links GTK, and with it Cairo and Pango, anyway: its own copy
  // of the drawing code draws the frames and watermarks it checks.
  pictavo::UseDecorDrawing(pictavo::BuiltInDecorDrawing());
  const auto mode = static_cast<PictavoFaceMode>(request->mode);
  return pictavo::gui::RunWindowFace(mode, request->folder ? request->folder : "", request->argc,
                                     request->argv);
}
