#!/usr/bin/perl
# Lists tags of a dBase IV production index (.mdx) through XBase::Index, an
# independent reader: for each tag named on the command line a line
# "TAG name", then one line "record|key" per key in index order. Character
# keys lose their trailing blanks; numeric keys (12-byte BCD) are printed as
# numbers.
use strict;
use warnings;
use XBase::Index;

my ($file, @tags) = @ARGV;
for my $tag (@tags) {
	my $index = XBase::Index->new($file, 'tag' => $tag) or die XBase::Index->errstr;
	print "TAG $tag\n";
	$index->prepare_select or die $index->errstr;
	my $type = $index->{'active'}{'key_type'};
	while (my ($key, $recno) = $index->fetch) {
		if ($type eq 'N') { $key = bcd($key); } else { $key =~ s/ +$//; }
		print "$recno|$key\n";
	}
	die $index->errstr if $index->errstr;
}

sub bcd {
	my @b = unpack 'C*', shift;
	my $len = ($b[1] >> 2) & 0x1f;
	return 0 if $len == 0;
	my $digits = '';
	for my $i (0 .. $len - 1) {
		my $byte = $b[2 + int($i / 2)];
		$digits .= $i % 2 ? ($byte & 0x0f) : ($byte >> 4);
	}
	my $value = ('0.' . $digits) * (10 ** ($b[0] - 0x34));
	return ($b[1] & 0x80) ? -$value : $value;
}
