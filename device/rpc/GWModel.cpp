/*
 * Kept out of the header, which only forward-declares GWClass.
 */
#include "device/rpc/GWModel.h"

#include "device/rpc/GWClass.h"

namespace device {

const std::string& GWModel::className() const { return objectClass().name(); }

}  // namespace device
