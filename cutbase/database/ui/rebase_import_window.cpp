// The window's side of the REBASE and price imports: which files, then what was done.
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_update.h"
#include "cutbase/database/price_import.h"
#include "cutbase/database/rebase_import.h"
#include "cutbase/database/ui/main_window.h"
#include "platform/atomic_file.h"
#include "platform/ui/busy_cursor.h"

namespace cutbase {

// Sorts the chosen files into their three roles, runs the import into the enzyme list and reports
// the result. An empty choice, as after Cancel, ends it silently.
void MainWindow::ImportRebase(std::function<QStringList()> chooser) {
  const QStringList chosen =
      chooser ? chooser()
              : QFileDialog::getOpenFileNames(this, "Import REBASE: choose emboss_e, emboss_r and emboss_s", QString(),
                                              "REBASE files (emboss_*);;All files (*)");
  if (chosen.isEmpty()) return;
  // Each file is known by its name: emboss_e.NNN, emboss_r.NNN, emboss_s.NNN.
  QString e, r, s;
  for (const QString& path : chosen) {
    // Only the lower-cased name is compared, so EMBOSS_E.NNN is accepted too; the path itself is
    // passed on unchanged.
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.startsWith("emboss_e")) e = path;
    else if (name.startsWith("emboss_r")) r = path;
    else if (name.startsWith("emboss_s")) s = path;
  }
  // The count alone is not enough: two emboss_e files and one emboss_r make three but leave s
  // empty. The emptiness tests alone would let a fourth file through.
  if (chosen.size() != 3 || e.isEmpty() || r.isEmpty() || s.isEmpty()) {
    Message("Choose the three files emboss_e, emboss_r and emboss_s of one REBASE release.");
    return;
  }
  const std::string list = EnzymeListPath();
  // Declared outside the block, with a placeholder failure, so that the busy cursor is gone before
  // any message opens.
  platform::Result<RebaseImportSummary> result = platform::Result<RebaseImportSummary>::Failure("");
  {
    platform::BusyCursor busy;
    result = cutbase::ImportRebase(e.toStdString(), r.toStdString(), s.toStdString(), list, {});
  }
  if (!result) {
    Message(QString::fromStdString(result.message()));
    return;
  }
  // The records now number the new maker table, so the window takes it at once.
  std::string bytes;
  // Only the makers are replaced; the mode captions and the filled mode list stay as read at
  // startup.
  if (platform::ReadWholeFile(list, bytes)) startup_.makers = ReadStartupSettingsFromText(bytes).makers;
  Summary(QString::fromStdString(DescribeImport(result.value(), list)));
}

// Works like ImportRebase with a single file, but leaves the startup settings as they are. Success
// and failure both end in Summary.
void MainWindow::ImportPrices(std::function<QString()> chooser) {
  const QString chosen =
      chooser ? chooser()
              : QFileDialog::getOpenFileName(this, "Import prices: choose a price sheet", QString(),
                                             "Price sheets (*.csv *.tsv *.txt);;All files (*)");
  if (chosen.isEmpty()) return;
  const std::string list = EnzymeListPath();
  platform::Result<PriceImportSummary> result = platform::Result<PriceImportSummary>::Failure("");
  {
    platform::BusyCursor busy;
    result = cutbase::ImportPrices(chosen.toStdString(), list);
  }
  Summary(QString::fromStdString(result ? DescribePriceImport(result.value(), list) : result.message()));
}

// Reads the enzyme list on each call, so it reflects the latest import. An absent or unreadable
// file gives an empty text.
QString MainWindow::ListProvenance() const {
  std::string bytes;
  bool found = false;
  if (!ReadIfPresent(EnzymeListPath(), bytes, found) || !found) return {};
  return QString::fromStdString(DescribeProvenance(ReadProvenance(bytes))).trimmed();
}

}  // namespace cutbase
