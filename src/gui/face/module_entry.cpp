// The one symbol the window module exports.

#include "gui/face/face_entry.h"
#include "gui/face/window_face.h"

extern "C" __attribute__((visibility("default"))) int pictavo_window_face(
    const PictavoFaceRequest* request) {
  if (request == nullptr || request->abi != kPictavoFaceAbi) return kPictavoFaceMismatch;
  const auto mode = static_cast<PictavoFaceMode>(request->mode);
  return pictavo::gui::RunWindowFace(mode, request->folder ? request->folder : "", request->argc,
                                     request->argv);
}
