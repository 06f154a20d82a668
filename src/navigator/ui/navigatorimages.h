#pragma once

#include <QIcon>

namespace Zemv {

// The state images of the navigator's tree, by their index in its image
// list: 1 data source not connected, 3 data source connected, 4 folder,
// 6 report. Any other index has no picture.
namespace NavigatorImages {

enum Index { DataSourceClosed = 1, DataSourceOpen = 3, Folder = 4, Report = 6 };

QIcon stateImage(int index);
// The picture of the Refresh button.
QIcon refreshImage();

} // namespace NavigatorImages
} // namespace Zemv
