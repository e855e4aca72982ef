// Doubly linked lists of variable-size items with a selection bit per item.
//
// A list owns its objects; each object is a header followed directly by the
// item's data. The item functions take and return item (data) addresses, the
// object functions take object (header) addresses. Lists and objects carry
// magic words, so a handle of the wrong kind is refused.
#pragma once

#include "huekit_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ListRec ListRec;  // a list
typedef struct ListObj ListObj;  // an object: header of one item

#define LIST_MAGIC 0x3A48FBC2u
#define LIST_OBJ_MAGIC 0x3A48FBC3u

// Values stored by ListItemGetPrev in the last error.
#define LIST_ERROR_NOT_AN_ITEM 2
#define LIST_ERROR_NO_PREVIOUS 3
#define LIST_ERROR_FOUND 4

// Lists.
HUEKIT_API ListRec* ListCreate(int extraBytes);
HUEKIT_API int ListDestroy(ListRec* list);
HUEKIT_API int ListClear(ListRec* list);
HUEKIT_API int ListVerify(ListRec* list);
HUEKIT_API void* ListGetExBytes(ListRec* list);
HUEKIT_API int ListGetCount(ListRec* list);
HUEKIT_API void* ListGetItem(ListRec* list, int position);
HUEKIT_API int ListGetSelectCount(ListRec* list);
HUEKIT_API void* ListGetSelItem(ListRec* list, int n);
HUEKIT_API int ListSelect(ListRec* list, int position, int value);
HUEKIT_API int ListSetSelect(ListRec* list, int position, int value);
HUEKIT_API int ListRemoveItem(ListRec* list, int position);
HUEKIT_API int ListError(int value);

// Items (data addresses).
HUEKIT_API void* ListItemAdd(ListRec* list, int dataSize, const void* data);
HUEKIT_API void* ListItemCreate(ListRec* list, int dataSize, const void* data);
HUEKIT_API void* ListItemInsert(ListRec* list, void* reference, int placement, int dataSize, const void* data);
HUEKIT_API void* ListItemDestroy(ListRec* list, void* item);
HUEKIT_API int ListItemSelect(void* item, int value);
HUEKIT_API int ListItemGetDataSize(void* item);
HUEKIT_API int ListItemGetIndex(void* item);
HUEKIT_API void* ListItemGetNext(void* itemOrList);
HUEKIT_API void* ListItemGetPrev(void* item);
HUEKIT_API ListObj* ListItemToObj(void* item);

// Objects (header addresses).
HUEKIT_API ListObj* ListObjCreate(ListRec* list, int dataSize, const void* data);
HUEKIT_API int ListObjDestroy(ListRec* list, ListObj* obj);
HUEKIT_API ListObj* ListObjRemove(ListObj* obj);
HUEKIT_API int ListObjSetNext(ListObj* reference, ListObj* obj);
HUEKIT_API int ListObjSetPrev(ListObj* reference, ListObj* obj);
HUEKIT_API int ListObjSelect(ListObj* obj, int value);
HUEKIT_API ListRec* ListObjGetList(ListObj* obj);
HUEKIT_API ListObj* ListObjGetNext(ListObj* obj);
HUEKIT_API ListObj* ListObjGetPrev(ListObj* obj);
HUEKIT_API void* ListObjToItem(ListObj* obj);
HUEKIT_API int ListObjVerify(ListObj* obj);

#ifdef __cplusplus
}
#endif
