#include "device/rpc/GWModel.h"

#include "device/rpc/GWClass.h"

const std::string& GWModel::className() const { return objectClass().name(); }
