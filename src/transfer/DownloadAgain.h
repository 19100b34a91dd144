#pragma once

#include <optional>
#include <string>

#include "compile/DownloadCache.h"
#include "compile/DownloadResult.h"
#include "compile/PanelMemoryLayout.h"

struct SDownloadJob;

// Download again sends the compile the caches keep, without compiling, only
// to a panel that can run it: the image's addresses and size were made for
// one memory layout, its transfer copy for one link's packing and its macros
// for one macro memory. Once the panel's memory layout is known (and, when
// the kept compile has macros, its macro memory, asked for here), the kept
// compile is compared with the panel. When anything differs, or the cache
// does not say what its compile was made for (an empty cache, or one written
// before this was recorded), the caches are emptied, `job.reuseCache` is
// cleared so that the download compiles the project anew for this panel, and
// the dialog is told why. When the kept compile is sent and the open project
// is not the one it was made from (IDownloadProject::ProjectDigest), or that
// cannot be told, the dialog says that the panel gets the last download, not
// the changes. A cache that is damaged ends the download with its
// reason, as does a macro memory query that fails. Does nothing for a
// download that does not reuse the caches. `macroLayout` receives the
// panel's macro memory when it was asked for.
DownloadResult CheckCachedCompile(SDownloadJob& job, const PanelMemoryLayout& layout,
                                  std::optional<PanelMacroLayout>& macroLayout);

// What the dialog says when a download again sends its kept compile to a
// panel while the open project is not the one that compile was made from
// (`compared`), or when that cannot be told (the open project could not be
// copied, or the kept compile does not say what it was made from).
std::string KeptCompileNote(bool compared);

// What the dialog says when a download again compiles the open project anew:
// `why` (a sentence's end, such as "no compile of an earlier download is
// kept"), that the project is compiled again, and what becomes of the project
// source the kept compile carried (`keptSource`; none when that is unknown,
// and the new compile then goes without it).
std::string CompileAnewNote(std::string why, std::optional<bool> keptSource);

// The first difference between what a compile was made for and what the
// panel reports, as the end of a sentence; empty when there is none.
std::string BuiltForDifference(const CDownloadCache::SBuiltFor& kept, const CDownloadCache::SBuiltFor& panel);
