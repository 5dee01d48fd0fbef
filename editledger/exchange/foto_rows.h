#pragma once
// What the exchange reads and writes of the photo store: the local photos
// linked to an object, and the rows of photos that come in from the back
// office. The store itself (table Fotos, folder KXPhotos) is the photo
// data module's.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "editledger/photos/photo_store.h"
#include "foundation/platform/date.h"

namespace kx::editledger {

// The date a missing photo date is written as: the toolkit's day zero.
inline constexpr platform::Date kZeroDate{1899, 12, 30};

// The local photos (IsNew 3) linked to the object, one per link row, in the
// order of the links; a missing date is the zero date.
std::vector<TFotoMetadaten> LocalFotosOfObject(TdmFotoverwaltung& dm, int32_t kartixId);
// PicFileName (case-folded) -> FotoID of every photo that names a picture.
std::map<std::string, int32_t> PictureOwners(TdmFotoverwaltung& dm);
// A photo row of the metadata, its state IsNew := Status.
TFotoRow FotoRowOf(const TFotoMetadaten& foto);

}  // namespace kx::editledger
