// The compiled form of a module's resources: the version tree and the C++
// source compiled into the module.
#include <cstdio>
#include <sstream>

#include "rc_script.h"
#include "version_format.h"

namespace pfrc {

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

void Pad(std::vector<std::uint8_t>& out) {
  out.resize(pfversion::AlignUp(out.size()), 0);
}

void WriteNode(std::vector<std::uint8_t>& out, const std::string& key, std::uint16_t type,
               const std::vector<std::uint8_t>& value, const std::vector<VersionNode>& children,
               const SourceLocation& where);

void WriteChild(std::vector<std::uint8_t>& out, const VersionNode& node, const SourceLocation& where) {
  switch (node.kind) {
    case VersionNode::Kind::Block:
      WriteNode(out, node.key, pfversion::kTypeText, {}, node.children, where);
      break;
    case VersionNode::Kind::Text: {
      std::vector<std::uint8_t> value(node.text.begin(), node.text.end());
      value.push_back(0);
      WriteNode(out, node.key, pfversion::kTypeText, value, {}, where);
      break;
    }
    case VersionNode::Kind::Binary:
      WriteNode(out, node.key, pfversion::kTypeBinary, node.binary, {}, where);
      break;
  }
}

void WriteNode(std::vector<std::uint8_t>& out, const std::string& key, std::uint16_t type,
               const std::vector<std::uint8_t>& value, const std::vector<VersionNode>& children,
               const SourceLocation& where) {
  const std::size_t start = out.size();
  PutWord(out, 0);  // length, set below
  PutWord(out, static_cast<std::uint32_t>(value.size()));
  PutWord(out, type);
  out.insert(out.end(), key.begin(), key.end());
  out.push_back(0);
  Pad(out);
  out.insert(out.end(), value.begin(), value.end());
  Pad(out);
  for (const VersionNode& child : children) WriteChild(out, child, where);
  const std::size_t length = out.size() - start;
  if (length > pfversion::kMaxNodeLength) {
    throw ScriptError(where, "the version information is too large (block \"" + key + "\")");
  }
  out[start] = static_cast<std::uint8_t>(length & 0xFF);
  out[start + 1] = static_cast<std::uint8_t>(length >> 8);
}

std::uint32_t VersionHigh(const std::uint16_t (&parts)[4]) {
  return (static_cast<std::uint32_t>(parts[0]) << 16) | parts[1];
}

std::uint32_t VersionLow(const std::uint16_t (&parts)[4]) {
  return (static_cast<std::uint32_t>(parts[2]) << 16) | parts[3];
}

// A C++ string literal with the bytes of `text`; everything outside printable
// ASCII as three-digit octal escapes, so the source does not depend on the
// compiler's input character set.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

void PutBytes(std::ostringstream& out, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02x,", bytes[i]);
    out << (i % 12 == 0 ? "\n    " : " ") << byte;
  }
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08xu", value);
  return text;
}

void WriteDialogs(std::ostringstream& out, const std::vector<Dialog>& dialogs) {
  for (const Dialog& dialog : dialogs) {
    if (dialog.items.empty()) continue;
    out << "\nconst PfDialogItemResource kDialogItems" << dialog.id << "[] = {\n";
    for (const DialogItem& item : dialog.items) {
      out << "    {" << item.id << ", " << Literal(item.className) << ", " << Literal(item.text)
          << ", " << item.textId << "u, " << Hex(item.style) << ", " << Hex(item.exStyle) << ", "
          << item.x << ", " << item.y << ", " << item.cx << ", " << item.cy << ", " << item.helpId
          << "u},\n";
    }
    out << "};\n";
  }
  out << "\nconst PfDialogResource kDialogs[] = {\n";
  for (const Dialog& dialog : dialogs) {
    out << "    {" << dialog.id << "u, " << Hex(dialog.style) << ", " << Hex(dialog.exStyle) << ", "
        << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ",\n     "
        << Literal(dialog.caption) << ", " << Literal(dialog.className) << ", " << dialog.menuId
        << "u, " << dialog.pointSize << ", " << dialog.weight << ", " << int{dialog.italic} << ", "
        << int{dialog.charSet} << ", " << Literal(dialog.faceName) << ", " << dialog.helpId << "u, "
        << (dialog.extended ? "TRUE" : "FALSE") << ",\n     ";
    if (dialog.items.empty()) {
      out << "nullptr, 0u},\n";
    } else {
      out << "kDialogItems" << dialog.id << ", " << dialog.items.size() << "u},\n";
    }
  }
  out << "};\n";
}

// Writes the arrays of `items` and of their popups (children first) and
// returns the name of the array, or "nullptr" when there are no items.
std::string WriteMenuItems(std::ostringstream& out, const std::vector<MenuItem>& items,
                           const std::string& name) {
  if (items.empty()) return "nullptr";
  std::vector<std::string> children;
  for (std::size_t i = 0; i < items.size(); ++i) {
    children.push_back(WriteMenuItems(out, items[i].children, name + "_" + std::to_string(i)));
  }
  out << "\nconst PfMenuItemResource " << name << "[] = {\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    out << "    {" << Hex(item.flags) << ", " << item.id << "u, " << Literal(item.text) << ", "
        << children[i] << ", " << item.children.size() << "u},\n";
  }
  out << "};\n";
  return name;
}

void WriteMenus(std::ostringstream& out, const std::vector<Menu>& menus) {
  std::vector<std::string> arrays;
  for (const Menu& menu : menus) {
    arrays.push_back(WriteMenuItems(out, menu.items, "kMenuItems" + std::to_string(menu.id)));
  }
  out << "\nconst PfMenuResource kMenus[] = {\n";
  for (std::size_t i = 0; i < menus.size(); ++i) {
    out << "    {" << menus[i].id << "u, " << arrays[i] << ", " << menus[i].items.size() << "u},\n";
  }
  out << "};\n";
}

void WriteAccelerators(std::ostringstream& out, const std::vector<AcceleratorTable>& tables) {
  for (const AcceleratorTable& table : tables) {
    if (table.entries.empty()) continue;
    out << "\nconst PfAcceleratorEntry kAccelerators" << table.id << "[] = {\n";
    for (const Accelerator& entry : table.entries) {
      out << "    {" << int{entry.flags} << ", " << entry.key << ", " << entry.command << "},\n";
    }
    out << "};\n";
  }
  out << "\nconst PfAcceleratorResource kAcceleratorTables[] = {\n";
  for (const AcceleratorTable& table : tables) {
    out << "    {" << table.id << "u, ";
    if (table.entries.empty()) {
      out << "nullptr, 0u},\n";
    } else {
      out << "kAccelerators" << table.id << ", " << table.entries.size() << "u},\n";
    }
  }
  out << "};\n";
}

void WriteImages(std::ostringstream& out, const std::vector<ImageResource>& images,
                 const std::string& name) {
  for (const ImageResource& image : images) {
    out << "\nconst unsigned char k" << name << "Data" << image.id
        << "[] = {";
    PutBytes(out, image.data);
    out << "\n};\n";
  }
  out << "\nconst PfImageResource k" << name << "s[] = {\n";
  for (const ImageResource& image : images) {
    out << "    {" << image.id << "u, k" << name << "Data" << image.id << ", sizeof(k" << name
        << "Data" << image.id << ")},\n";
  }
  out << "};\n";
}

void WriteToolbars(std::ostringstream& out, const std::vector<Toolbar>& toolbars) {
  for (const Toolbar& toolbar : toolbars) {
    if (toolbar.items.empty()) continue;
    out << "\nconst WORD kToolbarItems" << toolbar.id << "[] = {";
    for (std::size_t i = 0; i < toolbar.items.size(); ++i) {
      out << (i == 0 ? "" : ", ") << toolbar.items[i];
    }
    out << "};\n";
  }
  out << "\nconst PfToolbarResource kToolbars[] = {\n";
  for (const Toolbar& toolbar : toolbars) {
    out << "    {" << toolbar.id << "u, " << toolbar.width << ", " << toolbar.height << ", ";
    if (toolbar.items.empty()) {
      out << "nullptr, 0u},\n";
    } else {
      out << "kToolbarItems" << toolbar.id << ", " << toolbar.items.size() << "u},\n";
    }
  }
  out << "};\n";
}

}  // namespace

std::vector<std::uint8_t> BuildVersionBlock(const VersionInfo& info) {
  std::vector<std::uint8_t> fixed;
  PutDword(fixed, pfversion::kFixedInfoSignature);
  PutDword(fixed, pfversion::kFixedInfoStructVersion);
  PutDword(fixed, VersionHigh(info.fileVersion));
  PutDword(fixed, VersionLow(info.fileVersion));
  PutDword(fixed, VersionHigh(info.productVersion));
  PutDword(fixed, VersionLow(info.productVersion));
  PutDword(fixed, info.fileFlagsMask);
  PutDword(fixed, info.fileFlags);
  PutDword(fixed, info.fileOs);
  PutDword(fixed, info.fileType);
  PutDword(fixed, info.fileSubtype);
  PutDword(fixed, 0);  // file date, high
  PutDword(fixed, 0);  // file date, low
  std::vector<std::uint8_t> block;
  WriteNode(block, pfversion::kRootKey, pfversion::kTypeBinary, fixed, info.children, info.where);
  return block;
}

std::string GenerateModuleSource(const ResourceModule& module, const std::string& moduleName) {
  std::ostringstream out;
  out << "// Generated by pfrc from the resource scripts of " << moduleName << "; do not edit.\n"
      << "#include \"pf/module.h\"\n"
      << "#include \"pf/module_resources.h\"\n\n"
      << "namespace {\n";

  // The tables registered under the module: {type, array}.
  std::vector<std::pair<std::string, std::string>> tables;

  if (!module.strings.empty()) {
    out << "\nconst PfStringResource kStrings[] = {\n";
    for (const StringResource& entry : module.strings) {
      out << "    {" << entry.id << "u, " << Literal(entry.text) << "},\n";
    }
    out << "};\n";
    tables.emplace_back("PF_RT_STRING", "kStrings");
  }
  if (!module.dialogs.empty()) {
    WriteDialogs(out, module.dialogs);
    tables.emplace_back("PF_RT_DIALOG", "kDialogs");
  }
  if (!module.menus.empty()) {
    WriteMenus(out, module.menus);
    tables.emplace_back("PF_RT_MENU", "kMenus");
  }
  if (!module.accelerators.empty()) {
    WriteAccelerators(out, module.accelerators);
    tables.emplace_back("PF_RT_ACCELERATOR", "kAcceleratorTables");
  }
  if (!module.icons.empty()) {
    WriteImages(out, module.icons, "Icon");
    tables.emplace_back("PF_RT_ICON", "kIcons");
  }
  if (!module.cursors.empty()) {
    WriteImages(out, module.cursors, "Cursor");
    tables.emplace_back("PF_RT_CURSOR", "kCursors");
  }
  if (!module.bitmaps.empty()) {
    WriteImages(out, module.bitmaps, "Bitmap");
    tables.emplace_back("PF_RT_BITMAP", "kBitmaps");
  }
  if (!module.clips.empty()) {
    WriteImages(out, module.clips, "Clip");
    tables.emplace_back("PF_RT_CLIP", "kClips");
  }
  if (!module.toolbars.empty()) {
    WriteToolbars(out, module.toolbars);
    tables.emplace_back("PF_RT_TOOLBAR", "kToolbars");
  }

  if (!tables.empty()) {
    out << "\nconst PfResourceTable kResourceTables[] = {\n";
    for (const auto& [type, array] : tables) {
      out << "    {" << type << ", " << array << ", sizeof(" << array << "[0]), sizeof(" << array
          << ") / sizeof(" << array << "[0])},\n";
    }
    out << "};\n\n"
        << "// Registers the tables under this module while it is loaded.\n"
        << "class ModuleResources {\n"
        << " public:\n"
        << "  ModuleResources() : module_(PfThisModule()) {\n"
        << "    PfRegisterModuleResources(module_, kResourceTables,\n"
        << "                              sizeof(kResourceTables) / sizeof(kResourceTables[0]));\n"
        << "  }\n"
        << "  ~ModuleResources() { PfUnregisterModuleResources(module_, kResourceTables); }\n"
        << "  ModuleResources(const ModuleResources&) = delete;\n"
        << "  ModuleResources& operator=(const ModuleResources&) = delete;\n\n"
        << " private:\n"
        << "  HMODULE module_;\n"
        << "};\n\n"
        << "const ModuleResources g_moduleResources;\n";
  }

  if (module.version) {
    const std::vector<std::uint8_t> block = BuildVersionBlock(*module.version);
    out << "\n// The version information, in a section of its own so that it can be read\n"
        << "// from the file without loading the module.\n"
        << "alignas(4) __attribute__((section(\"" << pfversion::kSectionName
        << "\"), used, retain)) const unsigned char kVersionInfo[] = {";
    PutBytes(out, block);
    out << "\n};\n";
  }

  out << "\n}  // namespace\n";
  return out.str();
}

}  // namespace pfrc
