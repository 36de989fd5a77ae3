// Host failures mapped onto the error numbers of the error trap.
#include "common/fault.h"

#include <cerrno>

namespace vork {

int16_t FaultFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return kFaultFileNotFound;
    case ENOTDIR:
      return kFaultPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kFaultPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kFaultDiskFull;
    case EMFILE:
    case ENFILE:
      return kFaultTooManyFiles;
    case EEXIST:
    case ENOTEMPTY:
      return kFaultFileExists;
    case EXDEV:
      return kFaultRenameAcrossDisks;
    case ENAMETOOLONG:
    case EINVAL:
      return kFaultBadFileName;
    case ENOMEM:
      return kFaultOutOfMemory;
    case EISDIR:
    case ETXTBSY:
    case ELOOP:
      return kFaultPathFileAccess;
    case ENXIO:
    case ENODEV:
      return kFaultDeviceUnavailable;
    case EIO:
      return kFaultDeviceIo;
    default:
      return kFaultPathFileAccess;
  }
}

}  // namespace vork
