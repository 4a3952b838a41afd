/*
 * Defines the pure virtual destructor, which derived destructors still call, and registers the
 * base.
 */
#include "items/aItem.h"

#include "engine/core/Registry.h"

aItem::~aItem() = default;

NABBER_COMPONENT(aItem, "aItem") { t.Base("abaseEntity").Field("collectionSound", &aItem::collectionSound); }
