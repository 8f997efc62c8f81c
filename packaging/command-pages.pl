#!/usr/bin/perl
# Writes the COMMANDS section of the peltwright-skin manual page, for help2man's --include:
# each command's own --help (its usage, description, options and operands), so that the
# page lists every option of every command as the tool itself does.
#
#   command-pages.pl TOOL OUTPUT
#
# The commands are the ones the tool's --help lists under "Commands:". The tool runs in the
# C locale, so the page is in English whatever the machine's language.
use strict;
use warnings;

my ($tool, $output) = @ARGV;
die "usage: $0 TOOL OUTPUT\n" unless defined $output;

delete @ENV{qw(LANGUAGE LC_MESSAGES LANG)};
$ENV{LC_ALL} = 'C';

# The tool's output, run without a shell, so that its path may hold any character.
sub help_of {
    my @command = @_;
    open(my $pipe, '-|', $tool, @command, '--help') or die "$0: cannot run $tool: $!\n";
    local $/;
    my $text = <$pipe>;
    close $pipe or die "$0: $tool @command --help failed\n";
    return $text;
}

sub roff {
    my ($text) = @_;
    $text =~ s/\\/\\e/g;
    $text =~ s/-/\\-/g;
    $text =~ s/^([.'])/\\&$1/mg;
    return $text;
}

my @commands;
my $in_list = 0;
for (split /\n/, help_of()) {
    if (/^Commands:/) { $in_list = 1; next }
    last if $in_list && /^\S|^$/;
    push @commands, $1 if $in_list && /^  ([a-z]+)\b/;
}
die "$0: $tool --help lists no commands\n" unless @commands;

my $page = "[COMMANDS]\n";
for my $command (@commands) {
    my @lines = split /\n/, help_of($command);
    # The usage line names the program as it was run, whatever characters its path holds.
    my ($usage) = (shift(@lines) // '') =~ /^Usage: \Q$tool\E (.*)$/
        or die "$0: $tool $command --help has no usage line\n";
    $usage =~ s/^\[options\] //;
    $page .= ".SS \"" . roff($usage) . "\"\n";
    my ($block, @items) = ('');
    my $description = '';
    for (@lines) {
        if (/^(Options|Arguments):$/) { $block = $1; next }
        next if /^$/;
        if ($block eq '') { $description .= "$_\n"; next }
        if (/^  (\S.*?)(?:  +(\S.*))?$/ && !/^ {3}/) {
            my ($name, $text) = ($1, $2 // '');
            # An operand without a text of its own goes with the one before it.
            if ($block eq 'Arguments' && $text eq '' && @items && $items[-1][2] eq 'Arguments') {
                $items[-1][0] .= " $name";
                next;
            }
            push @items, [$name, $text, $block];
        } elsif (/^ +(\S.*)$/ && @items) {
            $items[-1][1] .= ($items[-1][1] eq '' ? '' : ' ') . $1;
        }
    }
    $page .= roff($description);
    for my $item (@items) {
        my ($name, $text) = @$item;
        # What every command has, and the command's own name, the page says once above.
        next if $name =~ /^(-h, --help|--help-all)$/ || $name eq $command;
        $name = roff($name);
        $name =~ s/<([^>]+)>/\\fI$1\\fB/g;
        $page .= ".TP\n\\fB$name\\fR\n" . roff($text) . "\n";
    }
}

open(my $out, '>', $output) or die "$0: cannot write $output: $!\n";
print $out $page;
close $out or die "$0: cannot write $output: $!\n";
