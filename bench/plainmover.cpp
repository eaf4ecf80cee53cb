// vemora-bench-mover FOLDER FROM TO: the baseline of the folder-rename case,
// a command-line mass mover as a plain program does it. It lists the folder,
// matches every name against FROM (one "*"), derives the new name from TO
// ("#1" stands for what the "*" matched), refuses the run when a new name is
// taken or given twice, then renames each file. It keeps no journal and no
// backup and flushes nothing.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const std::string from = argc == 4 ? argv[2] : "";
    const std::string to = argc == 4 ? argv[3] : "";
    const size_t star = from.find('*');
    const size_t mark = to.find("#1");
    if (star == std::string::npos || mark == std::string::npos) {
        fprintf(stderr, "usage: vemora-bench-mover FOLDER FROM TO (FROM with one *, TO with #1)\n");
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    const std::string prefix = from.substr(0, star);
    const std::string suffix = from.substr(star + 1);
    DIR *dir = opendir(".");
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    std::unordered_set<std::string> names;
    std::vector<std::pair<std::string, std::string>> moves;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        names.insert(name);
        if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
            || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string target = to.substr(0, mark)
            + name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()) + to.substr(mark + 2);
        moves.emplace_back(std::move(name), std::move(target));
    }
    closedir(dir);
    std::unordered_set<std::string> targets;
    for (const auto &move : moves) {
        if (names.count(move.second) || !targets.insert(move.second).second) {
            fprintf(stderr, "%s -> %s: the new name is taken\n", move.first.c_str(), move.second.c_str());
            return 1;
        }
    }
    for (const auto &move : moves) {
        if (rename(move.first.c_str(), move.second.c_str()) != 0) {
            perror(move.first.c_str());
            return 1;
        }
    }
    return 0;
}
