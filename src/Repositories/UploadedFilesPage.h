#pragma once

#include "Repositories/UploadedFile.h"

#include <vector>

// One page of uploaded files and the number of uploaded files in all.
struct UploadedFilesPage {
    std::vector<UploadedFile> files;
    qint64 total = 0;

    friend bool operator==(const UploadedFilesPage &, const UploadedFilesPage &) = default;
};
