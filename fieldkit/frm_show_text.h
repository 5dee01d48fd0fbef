#pragma once
// TfrmShowText: the small non-modal viewer window of a text document. One
// instance per library load; its outer position and size are kept in the
// user's registry (key VELANO, subkey ShowDocument).
#include <string>

#include "foundation/ui/form.h"

namespace kx::fieldkit {

class TfrmShowText : public ui::Form {
 public:
  // The single instance, created on first use.
  static TfrmShowText& getInstance();
  // Destroys the instance; runs by itself when the library is unloaded.
  static void releaseInstance();

  TfrmShowText();
  ~TfrmShowText() override;

  // Replaces the text shown by the file's lines, read as Windows-1252 text.
  // False when the file cannot be read.
  bool ReadTextFile(const std::string& strFileName);

  ui::Control& MemoText() { return control("MemoText"); }

 private:
  void FormCreate();
  void FormClose();
  void btncloseClick();
};

// Where the window keeps its position.
inline constexpr const char* kShowDocumentKey = "VELANO";
inline constexpr const char* kShowDocumentSection = "ShowDocument";

}  // namespace kx::fieldkit
