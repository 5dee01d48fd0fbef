/*
 * Loads the document into the single viewer before showing it, so a missing or unreadable file
 * returns silently without calling show.
 */
#include "fieldkit/show_document.h"

#include <string>

#include "fieldkit/frm_show_text.h"
#include "foundation/helpers/helpers.h"
#include "foundation/platform/fs.h"

namespace kx::fieldkit {

void ShowDocumentProc() {
  const std::string strFileName = MyGetVerfahrenDir() + kStaticDocName;
  if (!platform::fileExists(strFileName)) return;
  TfrmShowText& form = TfrmShowText::getInstance();
  if (!form.ReadTextFile(strFileName)) return;
  form.show();
}

}  // namespace kx::fieldkit
